// Reaching every part of a map larger than the window (the bars, the wheel,
// the keys), drawing a link from a connection point with the link tool, and
// a group taken by a click on its title or frame so that Ungroup works.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Image;
using journey::Rect;
using journey::Session;

namespace {

// Where the map page's controls sit in the program's first window.
constexpr int kConditionalTool[] = {44, 114};
constexpr int kLinkTool[] = {20, 139};
// The map page's drawing area, inside its scroll bars.
constexpr Rect kMapArea{70, 78, 930, 644};
// The scroll bars of the map page: the vertical one at the right edge, the
// horizontal one at the bottom.
constexpr Rect kVerticalBar{1004, 100, 12, 600};
constexpr Rect kHorizontalBar{100, 726, 880, 12};
// A point in free space of the map, to focus it or clear the selection.
constexpr int kFreeSpace[] = {900, 650};
// The primary workflow of a new map, and its title's line.
constexpr int kPrimary[] = {468, 275};

bool Olive(int r, int g, int b) {  // a conditional's body
  return r > 100 && r < 160 && g > 100 && g < 160 && b < 40;
}
bool FrameGreen(int r, int g, int b) {  // a group's dotted frame, 0x007F00
  return r < 40 && g > 100 && g < 160 && b < 40;
}
bool White(int r, int g, int b) {
  return r > 245 && g > 245 && b > 245;
}
bool Dark(int r, int g, int b) {
  return r + g + b < 200;
}

int Count(const Image& img, const Rect& r, bool (*pred)(int, int, int)) {
  return img.Count(r.x, r.y, r.w, r.h, pred);
}

// The middle row of the pixels of the rectangle that satisfy pred; -1 for
// none.
int CentreY(const Image& img, const Rect& r, bool (*pred)(int, int, int)) {
  long sum = 0, n = 0;
  for (int y = r.y; y < r.y + r.h; ++y)
    for (int x = r.x; x < r.x + r.w; ++x) {
      const Image::Px p = img.At(x, y);
      if (pred(p.r, p.g, p.b)) {
        sum += y;
        ++n;
      }
    }
  return n > 0 ? static_cast<int>(sum / n) : -1;
}

// Places a conditional with the tool box at a point of the screen.
void PlaceConditional(Session& s, int x, int y) {
  s.Click(kConditionalTool[0], kConditionalTool[1]);
  s.Click(x, y);
  s.Settle();
}

// The wheel turned with Shift held.
void ShiftWheel(Session& s, int x, int y, int notches) {
  s.Move(x, y);
  s.X("xdotool keydown shift");
  s.Wheel(x, y, notches);
  s.X("xdotool keyup shift");
  s.Settle();
}

}  // namespace

// A conditional placed far out (at the bottom, three pages to the right)
// leaves the window when the view goes home, and comes back by the keys,
// the wheel and the bars.
TEST(Scroll, TheFarPartOfALargeMapIsReachedByTheBarsTheWheelAndTheKeys) {
  Session s;
  Image start = s.Screenshot("start");
  // The map is far larger than the window: both bars show (they are not
  // the white of the map).
  EXPECT_LT(Count(start, kVerticalBar, White), kVerticalBar.w * kVerticalBar.h / 4)
      << "no vertical scroll bar";
  EXPECT_LT(Count(start, kHorizontalBar, White), kHorizontalBar.w * kHorizontalBar.h / 4)
      << "no horizontal scroll bar";

  // The keys, once the map is clicked: End to the bottom, Right a page
  // at a time.
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Key("End");
  for (int i = 0; i < 3; ++i) s.Key("Right");
  s.Settle();
  PlaceConditional(s, 600, 500);
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image far = s.Screenshot("far-placed");
  ASSERT_GT(Count(far, Rect{580, 480, 40, 40}, Olive), 50) << "the conditional was not placed";
  EXPECT_EQ(Count(far, Rect{440, 250, 60, 50}, Dark), 0) << "the primary workflow still shows";

  // Ctrl+Home goes back to the map's origin: the first workflow shows, the
  // far conditional does not.
  s.Key("ctrl+Home");
  s.Settle();
  Image home = s.Screenshot("home");
  EXPECT_GT(Count(home, Rect{kPrimary[0] - 20, kPrimary[1] - 20, 40, 40}, Dark), 20)
      << "the primary workflow is not shown at the origin";
  EXPECT_EQ(Count(home, kMapArea, Olive), 0) << "the view did not move";

  // Back to the far part: End (a key), Shift and the wheel for two pages'
  // worth sideways, a click into the horizontal bar right of its thumb
  // for the third page.
  s.Key("End");
  ShiftWheel(s, 500, 400, 20);
  Image wheeled = s.Screenshot("wheeled");
  EXPECT_GT(Count(home, Rect{kPrimary[0] - 20, kPrimary[1] - 20, 40, 40}, Dark),
            Count(wheeled, Rect{kPrimary[0] - 20, kPrimary[1] - 20, 40, 40}, Dark))
      << "Shift and the wheel did not scroll sideways";
  s.Click(960, kHorizontalBar.y + kHorizontalBar.h / 2);
  s.Settle();
  s.Move(kFreeSpace[0], kFreeSpace[1]);
  Image back = s.Screenshot("far-again");
  EXPECT_GT(Count(back, kMapArea, Olive), 50)
      << "the far conditional is out of reach (see far-again.png in " << s.Dir() << ")";

  // The wheel alone scrolls up again, three lines of 32 a notch: the
  // conditional moves down the window by 96 pixels.
  const int y0 = CentreY(back, kMapArea, Olive);
  s.Wheel(500, 400, -1);
  Image up = s.Screenshot("wheel-up");
  EXPECT_NEAR(CentreY(up, kMapArea, Olive), y0 + 96, 3) << "the wheel did not scroll up a notch";
}

// Zoomed in, the map grows past the window and stays reachable: the far
// corner is reached with the bars' ends.
TEST(Scroll, AfterZoomingInTheWholeMapIsReachable) {
  Session s;
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Key("End");
  s.Settle();
  PlaceConditional(s, 900, 640);
  s.Key("ctrl+Home");
  s.Settle();
  for (int i = 0; i < 10; ++i) s.Key("F7");  // Zoom In to 200 percent
  s.Settle();
  // The vertical bar's down arrow held, and End: the bottom of the map.
  s.Press(1010, 718);
  s.Settle(800);
  s.Release(1010, 718);
  s.Key("End");
  s.Settle();
  Image bottom = s.Screenshot("zoomed-bottom");
  // At double size the conditional sits twice as far from the origin: past
  // the window's right edge until the view scrolls right.
  EXPECT_EQ(Count(bottom, kMapArea, Olive), 0);
  s.Key("Right");
  s.Settle();
  Image right = s.Screenshot("zoomed-far");
  EXPECT_GT(Count(right, kMapArea, Olive), 100)
      << "the conditional is out of reach at 200 percent (see zoomed-far.png in " << s.Dir()
      << ")";
}

// With the link tool a press on a connection point starts a link, and the
// release on another node's connection point makes it.
TEST(Scroll, TheLinkToolDrawsALinkFromAConnectionPoint) {
  Session s;
  PlaceConditional(s, 250, 450);
  PlaceConditional(s, 650, 450);
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image before = s.Screenshot("two-nodes");
  ASSERT_GT(Count(before, Rect{230, 430, 40, 40}, Olive), 50);
  ASSERT_GT(Count(before, Rect{630, 430, 40, 40}, Olive), 50);
  s.Click(kLinkTool[0], kLinkTool[1]);
  // Hover over the first node's right connection point (the cursor shows
  // there where a link may start), then drag to the second's left one.
  s.Move(240, 300);
  s.Move(265, 450);
  s.Settle();
  s.Drag(265, 450, 635, 450);
  s.Settle();
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image after = s.Screenshot("linked");
  EXPECT_GT(Count(after, Rect{300, 440, 300, 25}, Dark), 150)
      << "no link between the nodes (see linked.png in " << s.Dir() << ")";
  EXPECT_LT(Count(before, Rect{300, 440, 300, 25}, Dark), 10);
}

// A group made of a conditional and the primary workflow is selected by a
// click on its title and by a click on its frame: Ungroup then takes the
// frame away.
TEST(Scroll, AClickOnAGroupsTitleOrFrameLetsUngroupWork) {
  Session s;
  PlaceConditional(s, 300, 300);
  // Both nodes inside a rubber band, then Group.
  s.Drag(230, 230, 560, 380);
  s.Key("ctrl+g");
  s.Settle();
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image grouped = s.Screenshot("grouped");
  // The frame's top runs above the workflow's icon.
  const Rect frameTop{270, 238, 270, 16};
  ASSERT_GT(Count(grouped, frameTop, FrameGreen), 40) << "no group was made";

  // A click on the title ("Group #1", centred below the frame), then
  // Ungroup (Ctrl+U).
  s.Click(402, 333);
  s.Settle();
  s.Screenshot("title-clicked");
  s.Key("ctrl+u");
  s.Settle();
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image ungrouped = s.Screenshot("ungrouped-by-title");
  EXPECT_LT(Count(ungrouped, frameTop, FrameGreen), 5)
      << "a click on the title did not select the group (see ungrouped-by-title.png in " << s.Dir()
      << ")";

  // Grouped again, a click on the frame's top edge, and Ungroup from the
  // Map menu.
  s.Drag(230, 230, 560, 380);
  s.Key("ctrl+g");
  s.Settle();
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image regrouped = s.Screenshot("regrouped");
  ASSERT_GT(Count(regrouped, frameTop, FrameGreen), 40);
  int top = -1;
  for (int y = frameTop.y; y < frameTop.y + frameTop.h && top < 0; ++y)
    if (Count(regrouped, Rect{380, y, 60, 1}, FrameGreen) > 5) top = y;
  ASSERT_GE(top, 0);
  s.Click(410, top);
  s.Settle();
  s.Key("alt+m");
  s.Key("u");
  s.Settle();
  s.Click(kFreeSpace[0], kFreeSpace[1]);
  s.Settle();
  Image ungroupedFrame = s.Screenshot("ungrouped-by-frame");
  EXPECT_LT(Count(ungroupedFrame, frameTop, FrameGreen), 5)
      << "a click on the frame did not select the group";
}
