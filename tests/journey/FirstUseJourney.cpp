// The first things a new user does: start the program on a fresh account,
// look at the empty map, leave it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Session;

TEST(FirstUse, StartsOnAFreshAccountAndExits) {
  Session s;
  ASSERT_TRUE(s.Running());
  auto shot = s.Screenshot("start");
  ASSERT_GT(shot.width, 0);
  // The new map's window shows its first workflow on a white map.
  EXPECT_GT(shot.Count(100, 100, 800, 500, [](int r, int g, int b) { return r > 250 && g > 250 && b > 250; }),
            100000);
  s.Key("alt+f");
  s.Settle();
  s.Screenshot("file-menu");
  s.Key("x");
  EXPECT_TRUE(s.WaitForExit(10000)) << s.Log();
  EXPECT_EQ(s.ExitStatus(), 0) << s.Log();
}
