// A straight link drawn with one inner point, as a user draws it: the
// pointer drags the inner point to a new place, and Undo puts it back.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Image;
using journey::Session;

namespace {

// Dark pixels in the 9 by 9 square around the point (a handle is 6 wide).
int DarkAround(const Image& img, int x, int y) {
  return img.Count(x - 4, y - 4, 9, 9, [](int r, int g, int b) { return r + g + b < 150; });
}

}  // namespace

TEST(LinkJourney, AStraightLinksInnerPointDragsAndUndoPutsItBack) {
  Session s;
  s.Click(20, 115);  // the workflow tool
  s.Click(200, 450);
  s.Settle();
  // Tools > Normal Link > Straight Line; the first workflow's right side,
  // a bend, the new workflow's left side.
  s.Key("alt+t");
  s.Key("l");
  s.Key("l");
  s.Settle();
  s.Click(489, 276);
  s.Settle();
  s.Click(300, 380);
  s.Settle();
  s.Click(178, 452);
  s.Settle();
  const Image drawn = s.Screenshot("drawn");
  ASSERT_GT(DarkAround(drawn, 300, 380), 20) << "no inner handle (drawn.png in " << s.Dir() << ")";
  ASSERT_LT(DarkAround(drawn, 360, 430), 5);
  s.Drag(300, 380, 360, 430);
  s.Settle();
  const Image dragged = s.Screenshot("dragged");
  EXPECT_GT(DarkAround(dragged, 360, 430), 20) << "the inner point did not move (dragged.png)";
  EXPECT_LT(DarkAround(dragged, 300, 380), 5);
  s.Key("ctrl+z");
  s.Settle();
  s.Click(335, 363);  // the link again, to show its handles
  s.Settle();
  const Image undone = s.Screenshot("undone");
  EXPECT_GT(DarkAround(undone, 300, 380), 20) << "Undo did not put it back (undone.png)";
}
