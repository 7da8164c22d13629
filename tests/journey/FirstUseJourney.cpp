// The first things a new user does: start the program on a fresh account,
// look at the empty map, leave it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Differences;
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

namespace {

// Where the map page's controls sit in the program's first window.
constexpr int kWorkflowTool[] = {20, 115};
constexpr int kLinkTool[] = {20, 139};
// The map page's drawing area.
constexpr journey::Rect kMapArea{70, 78, 940, 650};

int Dark(const journey::Image& img, int x, int y, int w, int h) {
  return img.Count(x, y, w, h, [](int r, int g, int b) { return r + g + b < 200; });
}

}  // namespace

// Place three workflows, link two, rename one through its sheet, save,
// close, open again: the map comes back as it was drawn.
TEST(FirstUse, PlaceLinkRenameSaveAndReopen) {
  Session s;
  for (auto [x, y] : {std::pair{200, 200}, std::pair{200, 420}, std::pair{700, 200}}) {
    s.Click(kWorkflowTool[0], kWorkflowTool[1]);
    s.Click(x, y);
  }
  s.Settle();
  // The first new workflow's icon is centred where it was placed; a link
  // starts at the middle of its right side and ends on the left side of
  // the map's first workflow.
  s.Click(kLinkTool[0], kLinkTool[1]);
  s.Drag(221, 200, 448, 275);
  s.Settle();
  s.DoubleClick(200, 190);
  ASSERT_TRUE(s.WaitForWindow("Workflow Definition")) << s.Log();
  s.Type("Order Intake");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Workflow Definition"));
  s.Click(900, 650);  // nothing selected, so nothing is drawn selected
  s.Settle();
  auto before = s.Screenshot("drawn");
  // The link runs between the two icons.
  EXPECT_GT(Dark(before, 230, 185, 200, 100), 100);

  s.Key("ctrl+s");
  ASSERT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  std::string path = s.Home() + "/plan.ztm";
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(path)) << s.Log();
  ASSERT_TRUE(s.WaitWindowGone("Save As"));
  s.Settle();
  s.Key("alt+f");
  s.Key("c");
  EXPECT_TRUE(s.WaitWindowGone("plan.ztm")) << "the map's name is still in the title after Close";
  s.Settle();
  auto closed = s.Screenshot("closed");
  EXPECT_LT(Dark(closed, 230, 185, 200, 100), 10)
      << "the map is still shown after Close (see closed.png in " << s.Dir() << "; windows: "
      << ::testing::PrintToString(s.WindowTitles()) << ")";

  s.Key("ctrl+o");
  ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Open"));
  ASSERT_TRUE(s.WaitForWindow("plan.ztm"));
  // On a loaded machine the first paint may take a while: look again until
  // it has come or ten seconds have passed.
  journey::Image after;
  for (int tries = 0; tries < 20; ++tries) {
    s.Settle(500);
    s.Click(900, 650);
    s.Settle();
    after = s.Screenshot("reopened");
    if (Differences(before, after, kMapArea) < 60) break;
  }
  EXPECT_LT(Differences(before, after, kMapArea), 60)
      << "the reopened map differs from the drawn one (compare drawn.png and reopened.png in " << s.Dir()
      << ")";

  // Saved again under another name, the reopened map writes as much as the
  // drawn one (the records may come in another order; the name is as long).
  s.Key("alt+f");
  s.Key("a");
  ASSERT_TRUE(s.WaitForWindow("Save As"));
  std::string again = s.Home() + "/copy.ztm";
  s.Type(again);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(again));
  s.Settle();
  EXPECT_EQ(journey::ReadFile(path).size(), journey::ReadFile(again).size());
}
