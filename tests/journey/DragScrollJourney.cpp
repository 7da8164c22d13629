// A shape dragged past the map's edge and held there: the map keeps
// scrolling while the pointer stays out, without another move of the mouse
// (the tool's scroll timer replays the move), and stops when it comes back.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Image;
using journey::Rect;
using journey::Session;

namespace {

constexpr int kConditionalTool[] = {44, 114};
// The map page's drawing area, inside its scroll bars, and the horizontal
// bar at the bottom.
constexpr Rect kMapArea{70, 78, 930, 644};
constexpr Rect kHorizontalBar{100, 726, 880, 12};
// Over the vertical scroll bar: right of the drawing area.
constexpr int kPastTheRightEdge[] = {1010, 400};

}  // namespace

TEST(DragScrollJourney, HoldingADraggedShapePastTheEdgeKeepsScrollingUntilThePointerComesBack) {
  Session s;
  s.Click(kConditionalTool[0], kConditionalTool[1]);
  s.Click(800, 400);
  s.Settle();
  s.Press(800, 400);
  s.Move(830, 400);
  s.Move(900, 400);
  s.Move(kPastTheRightEdge[0], kPastTheRightEdge[1]);
  s.Settle(200);
  const Image early = s.Screenshot("held-early");
  // No input for a second: only the timer can move the map.
  s.Settle(1200);
  const Image late = s.Screenshot("held-late");
  EXPECT_GT(journey::Differences(early, late, kHorizontalBar), 20)
      << "the scroll bar did not move while the shape was held past the edge (see "
         "held-early.png and held-late.png in "
      << s.Dir() << ")";
  EXPECT_GT(journey::Differences(early, late, kMapArea), 200) << "the map did not scroll";
  // Back inside the window, the scrolling stops.
  s.Move(900, 400);
  s.Settle(300);
  const Image back = s.Screenshot("back-inside");
  s.Settle(800);
  const Image still = s.Screenshot("back-inside-later");
  EXPECT_EQ(journey::Differences(back, still, kHorizontalBar), 0)
      << "the map went on scrolling with the pointer back inside (see back-inside.png in "
      << s.Dir() << ")";
  s.Release(900, 400);
  s.Settle();
}
