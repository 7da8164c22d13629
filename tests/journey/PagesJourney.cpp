// The check's error list as a user reads it (the severity icons), and help
// asked for inside it: no help viewer is installed, so the program says so
// and which help was meant.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/journey/Journey.h"

using journey::Session;

namespace {

// Where the map page's workflow tool sits in the program's first window.
constexpr int kWorkflowTool[] = {20, 115};

// A workflow left alone on the map, then the check (F4): its error list.
journey::Rect OpenErrorList(Session& s) {
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(700, 420);
  s.Settle();
  s.Click(900, 650);
  s.Key("F4");
  EXPECT_TRUE(s.WaitForWindow("Consistency Errors")) << s.Log();
  s.Settle(800);
  return s.WindowRect("Consistency Errors");
}

bool Yellow(int r, int g, int b) { return r > 240 && g > 240 && b < 30; }
bool Red(int r, int g, int b) { return r > 240 && g < 30 && b < 30; }
bool IconColumnGrey(int r, int g, int b) { return r == 192 && g == 192 && b == 192; }

}  // namespace

TEST(ErrorList, EachRowShowsTheIconOfItsSeverity) {
  Session s;
  const journey::Rect box = OpenErrorList(s);
  ASSERT_GT(box.w, 0);
  auto shot = s.Screenshot("consistency-errors");
  // The list fills the left of the dialog under its column captions; the
  // icon column is its leftmost 18 pixels.
  const int left = box.x, top = box.y, width = box.w / 2, height = box.h / 2;
  const int icons = shot.Count(left, top, width, height, Yellow) +
                    shot.Count(left, top, width, height, Red);
  EXPECT_GT(icons, 20) << "no severity icon in the list (see consistency-errors.png in " << s.Dir()
                       << ")";
  EXPECT_GT(shot.Count(left, top, width, height, IconColumnGrey), 200)
      << "no grey icon column";
  s.Key("Escape");
  EXPECT_TRUE(s.WaitWindowGone("Consistency Errors"));
}

TEST(ErrorList, F1TellsThatNoHelpViewerIsInstalledAndWhichHelpWasMeant) {
  Session s;
  OpenErrorList(s);
  const std::vector<std::string> before = s.WindowTitles();
  s.Key("F1");
  s.Settle(800);
  const std::vector<std::string> after = s.WindowTitles();
  EXPECT_GT(after.size(), before.size()) << "F1 in the dialog showed nothing";
  s.Screenshot("help-message");
  // The message box is the active window; it has its text, the file and the
  // topic: four lines of text where the bare notice has one.
  // The message box: the window captioned with the program's name alone.
  const std::string id = s.X("xdotool search --onlyvisible --name '^Zantiro Process Quarvin$' | head -1");
  ASSERT_FALSE(id.empty()) << "no message box";
  const std::string geometry = s.X("xdotool getwindowgeometry --shell " + id);
  const size_t at = geometry.find("HEIGHT=");
  ASSERT_NE(at, std::string::npos) << geometry;
  const int height = std::stoi(geometry.substr(at + 7));
  EXPECT_GT(height, 100) << "the message names no file or topic (see help-message.png in "
                         << s.Dir() << ")";
  s.Key("Return");
  s.Settle();
  s.Key("Escape");
  EXPECT_TRUE(s.WaitWindowGone("Consistency Errors"));
}
