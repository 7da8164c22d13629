// The scroll view under the mouse wheel and the keys' scroll codes, the
// wheel's way to the window under the pointer (and on to its parent when
// that window has nothing to scroll), and the cursor a window asks for
// before each move of the pointer.
#include <gtest/gtest.h>

#include <vector>

#include "platform/ScrollView.h"
#include "platform/TestDriver.h"
#include "platform/Window.h"

namespace pf {
namespace {

class Sheet : public ScrollView {
public:
    int wheels = 0;
    bool OnMouseWheel(unsigned flags, int delta, Point screen) override {
        ++wheels;
        return ScrollView::OnMouseWheel(flags, delta, screen);
    }
};

class WheelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(frame.CreateTopLevel("Frame", Rect{0, 0, 400, 300}, ws::kVisible));
        ASSERT_TRUE(view.Create(&frame, 1, Rect{0, 0, 200, 150}, ws::kVisible));
        // Lines of 8 by 10, pages of 80 by 100.
        ASSERT_TRUE(view.SetScrollSizes(mm::kText, Size{1000, 800}, Size{80, 100}, Size{8, 10}));
    }
    Window frame;
    Sheet view;
};

TEST_F(WheelFixture, TheWheelScrollsThreeLinesANotchAndShiftTurnsItSideways) {
    ASSERT_TRUE(view.HasVerticalBar());
    ASSERT_TRUE(view.HasHorizontalBar());
    struct Step {
        const char* name;
        int delta;
        unsigned keys;
        bool sideways;
        Point expected;
    };
    const Step steps[] = {
        {"one notch down", -kWheelDelta, 0, false, {0, 30}},
        {"two notches down at once", -2 * kWheelDelta, 0, false, {0, 90}},
        {"one notch up", kWheelDelta, 0, false, {0, 60}},
        {"a third of a notch is one line", -kWheelDelta / 3, 0, false, {0, 70}},
        {"Shift: down is to the right", -kWheelDelta, mk::kShift, false, {24, 70}},
        {"a tilt to the right", kWheelDelta, 0, true, {48, 70}},
        {"a tilt to the left", -kWheelDelta, 0, true, {24, 70}},
        {"up past the top stops there", 10 * kWheelDelta, 0, false, {24, 0}},
    };
    for (const Step& s : steps) {
        ASSERT_TRUE(test::Wheel(view, Point{50, 50}, s.delta, s.keys, s.sideways));
        EXPECT_EQ(view.GetScrollPosition(), s.expected) << s.name;
    }
    // Ctrl with the wheel is not scrolling.
    test::Wheel(view, Point{50, 50}, -kWheelDelta, mk::kControl);
    EXPECT_EQ(view.GetScrollPosition(), (Point{24, 0}));
}

TEST_F(WheelFixture, ANotchScrollsAtMostAPage) {
    ASSERT_TRUE(view.SetScrollSizes(mm::kText, Size{1000, 8000}, Size{80, 100}, Size{8, 64}));
    test::Wheel(view, Point{50, 50}, -kWheelDelta);
    EXPECT_EQ(view.GetScrollPosition().y, 100) << "three lines of 64 are more than a page";
}

TEST_F(WheelFixture, ADrawingThatOnlyIsTooWideScrollsSideways) {
    ASSERT_TRUE(view.SetScrollSizes(mm::kText, Size{1000, 100}));
    EXPECT_TRUE(view.HasHorizontalBar());
    EXPECT_FALSE(view.HasVerticalBar());
    test::Wheel(view, Point{50, 50}, -kWheelDelta);
    EXPECT_EQ(view.GetScrollPosition(), (Point{3 * view.GetLineSize().cx, 0}));
}

TEST_F(WheelFixture, AWindowWithNothingToScrollPassesTheWheelToItsParent) {
    Sheet inner;
    ASSERT_TRUE(inner.Create(&view, 2, Rect{10, 10, 60, 60}, ws::kVisible));
    ASSERT_TRUE(inner.SetScrollSizes(mm::kText, Size{20, 20}));
    EXPECT_FALSE(inner.HasVerticalBar());
    Window plain;
    ASSERT_TRUE(plain.Create(&view, 3, Rect{100, 10, 150, 60}, ws::kVisible));
    test::Wheel(inner, Point{5, 5}, -kWheelDelta);
    EXPECT_EQ(inner.wheels, 1);
    EXPECT_EQ(view.GetScrollPosition(), (Point{0, 30})) << "the view behind it scrolled";
    test::Wheel(plain, Point{5, 5}, -kWheelDelta);
    EXPECT_EQ(view.GetScrollPosition(), (Point{0, 60})) << "a plain window passes it on";
}

TEST_F(WheelFixture, TheBarsShowOnlyWhileTheDrawingIsLarger) {
    ASSERT_TRUE(view.SetScrollSizes(mm::kText, Size{150, 100}));
    EXPECT_FALSE(view.HasHorizontalBar());
    EXPECT_FALSE(view.HasVerticalBar());
    EXPECT_EQ(view.GetClientRect(), (Rect{0, 0, 200, 150}));
    // Taller than the window: the vertical bar narrows the room, and a
    // drawing just narrower than the window then needs the other bar too.
    ASSERT_TRUE(view.SetScrollSizes(mm::kText, Size{195, 400}));
    EXPECT_TRUE(view.HasVerticalBar());
    EXPECT_TRUE(view.HasHorizontalBar());
    view.SendMessage(wm::kVScroll, MakeWParam(sb::kBottom, 0));
    EXPECT_EQ(view.GetScrollPosition().y, 400 - view.GetClientRect().Height());
}

// A plain window: the cursor message comes before each move, with the
// window itself and the move named in it.
class Tracker : public Window {
public:
    std::vector<unsigned> order;

protected:
    bool OnSetCursor(Window* window, unsigned hitTest, unsigned message) override {
        if (window == this && hitTest == 1 && message == wm::kMouseMove)
            order.push_back(wm::kSetCursor);
        return true;
    }
    void OnMouseMove(unsigned, Point) override { order.push_back(wm::kMouseMove); }
};

TEST(WindowCursor, AMoveWithNoButtonAsksForTheCursorFirst) {
    Window frame;
    ASSERT_TRUE(frame.CreateTopLevel("Frame", Rect{0, 0, 300, 200}, ws::kVisible));
    Tracker t;
    ASSERT_TRUE(t.Create(&frame, 1, Rect{0, 0, 100, 100}, ws::kVisible));
    test::MouseMove(t, Point{10, 10}, 0);
    EXPECT_EQ(t.order, (std::vector<unsigned>{wm::kSetCursor, wm::kMouseMove}));
}

}  // namespace
}  // namespace pf
