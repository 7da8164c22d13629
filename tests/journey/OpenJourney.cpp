// A map of a real size: 8,000 workflows with two links each, saved by the
// open benchmark, opened in the program as a user opens it, and shown.
//
// The bound is one for every build type: opening that map took hours while
// its page tree and its link look-ups grew with the square of the map, and
// takes about a second now in an optimised build and well under a minute
// in the sanitizer build on a loaded machine. Two and a half minutes tells
// the two apart in either build without failing a slow but sound run; the
// growth per doubling and the second of the optimised build are the
// benchmark's to check (bench/open_bench).
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Differences;
using journey::Session;

namespace {

// The map page's drawing area in the program's first window.
constexpr journey::Rect kMapArea{70, 78, 940, 650};
constexpr int kBoundSeconds = 150;

int Green(const journey::Image& shot) {
  // The figures of the workflow icons.
  return shot.Count(kMapArea.x, kMapArea.y, kMapArea.w, kMapArea.h,
                    [](int r, int g, int b) { return g > 90 && r < 60 && b < 60; });
}

}  // namespace

TEST(Open, AMapOfEightThousandWorkflowsIsShown) {
  // The benchmarks are built into the program's folder.
  const std::string bench = (fs::path(QUARVIN_PROGRAM).parent_path() / "open_bench").string();
  if (!fs::exists(bench)) GTEST_SKIP() << "open_bench is not built (QUARVIN_BENCH=OFF)";
  Session s;
  ASSERT_TRUE(s.Running());
  const std::string path = s.Home() + "/large.ztm";
  int status = -1;
  journey::RunTool("QT_QPA_PLATFORM=offscreen '" + bench + "' --save '" + path + "' 8000", &status);
  ASSERT_EQ(status, 0);
  ASSERT_TRUE(fs::exists(path));
  // The new map the program starts with shows its one workflow.
  const int one = Green(s.Screenshot("new-map"));
  ASSERT_GT(one, 0);

  s.Key("ctrl+o");
  ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
  s.Type(path);
  const auto start = std::chrono::steady_clock::now();
  s.Key("Return");
  auto elapsed = [&] {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                            start)
        .count();
  };
  // Its 8,000 workflows and 16,000 links want more label objects than a map
  // can number (65,535): the program says so and shows the map without them.
  ASSERT_TRUE(s.WaitForWindow("Warning", kBoundSeconds * 1000)) << s.Log();
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Warning")) << s.Log();
  ASSERT_TRUE(s.WaitForWindow("large.ztm", kBoundSeconds * 1000)) << s.Log();
  // Shown: the map's first rows of workflows are on the screen, many more
  // than the new map's one.
  journey::Image shot;
  while (elapsed() < kBoundSeconds) {
    shot = s.Screenshot("large-map");
    if (Green(shot) > 10 * one) break;
    s.Settle(500);
  }
  EXPECT_GT(Green(shot), 10 * one) << "the map was not shown within " << kBoundSeconds
                                   << " s (see large-map.png in " << s.Dir() << ")";
  EXPECT_LT(elapsed(), kBoundSeconds);
  EXPECT_TRUE(s.Running()) << s.Log();
  std::printf("the map of 8,000 workflows was shown %lld s after the open\n",
              static_cast<long long>(elapsed()));
}

namespace {

void WriteBytes(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr) << path;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

// A damaged map named on the command line is refused with a message, and
// the program goes on without it; one opened later is refused the same way
// and the map being drawn stays as it was; a sound map then opens.
TEST(Open, ADamagedMapIsRefusedAndTheMapBeingDrawnStays) {
  // The maps live beside the journey's own folder, which the session
  // empties when it starts.
  const fs::path maps = fs::path(QUARVIN_BUILD_DIR) / "journey" / "damaged-maps";
  fs::create_directories(maps);
  const std::string good = journey::ReadFile(journey::DataDir() + "/redlink.ztm");
  ASSERT_GT(good.size(), 100u);
  const std::string cut = (maps / "cut.ztm").string();
  WriteBytes(cut, good.substr(0, good.size() / 2));
  const std::string noise = (maps / "noise.ztm").string();
  std::string bytes;
  for (unsigned v = 12345; bytes.size() < 3000; v = v * 1103515245u + 12345u)
    bytes += static_cast<char>(v >> 16);
  WriteBytes(noise, bytes);
  const std::string sound = (maps / "sound.ztm").string();
  WriteBytes(sound, good);

  Session s({cut}, false);
  ASSERT_TRUE(s.WaitForWindow("Error", 30000)) << "no message for the damaged map: " << s.Log();
  s.Settle();
  s.Screenshot("refused-at-start");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Error"));
  s.WaitForMainWindow();
  ASSERT_TRUE(s.Running()) << s.Log();
  for (const std::string& title : s.WindowTitles())
    EXPECT_EQ(title.find("cut.ztm"), std::string::npos) << "the damaged map was opened: " << title;

  // A new map, with a second workflow drawn.
  s.Key("ctrl+n");
  s.Settle(800);
  // The new map's name joins the program's in the title.
  ASSERT_NE(s.ActiveWindowTitle(), "Zantiro Process Quarvin") << "no new map: " << s.Log();
  const int one = Green(s.Screenshot("new-map"));
  ASSERT_GT(one, 0);
  s.Click(20, 115);
  s.Click(250, 500);
  s.Click(900, 650);
  s.Settle();
  const journey::Image drawn = s.Screenshot("drawn");
  ASSERT_GT(Green(drawn), 3 * one / 2) << "the second workflow was not placed";

  s.Key("ctrl+o");
  ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
  s.Type(noise);
  s.Key("Return");
  ASSERT_TRUE(s.WaitForWindow("Error", 30000)) << "no message for the damaged map: " << s.Log();
  s.Screenshot("refused-on-open");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Error"));
  s.Settle();
  const journey::Image kept = s.Screenshot("kept");
  EXPECT_LT(Differences(drawn, kept, kMapArea), 60)
      << "the map being drawn changed (drawn.png, kept.png in " << s.Dir() << ")";

  s.Key("ctrl+o");
  ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
  s.Type(sound);
  s.Key("Return");
  EXPECT_TRUE(s.WaitForWindow("sound.ztm", 30000)) << "the sound map did not open: " << s.Log();
  EXPECT_TRUE(s.Running()) << s.Log();
}

namespace {

// Whether the splash's dark blue is on the screen: a strip of its picture
// between the version line and the circles, read straight from the X server
// (a screenshot to a file takes longer than the splash may stay).
bool SplashShown(Display* display) {
  XImage* strip = XGetImage(display, DefaultRootWindow(display), 500, 440, 40, 2, AllPlanes, ZPixmap);
  if (strip == nullptr) return false;
  int blue = 0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 40; ++x) {
      const unsigned long p = XGetPixel(strip, x, y);
      const int r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
      if (b > 60 && r < 40 && g < 40) ++blue;
    }
  XDestroyImage(strip);
  return blue == 80;
}

}  // namespace

// The start reaches its event loop only once the map named on the command
// line is open: the splash must be put on the screen before, or nobody sees
// it. A map large enough to keep the start busy for a while, watched from
// the launch every couple of milliseconds.
TEST(Open, TheSplashIsOnTheScreenWhileTheMapNamedAtTheStartIsRead) {
  const std::string bench = (fs::path(QUARVIN_PROGRAM).parent_path() / "open_bench").string();
  if (!fs::exists(bench)) GTEST_SKIP() << "open_bench is not built (QUARVIN_BENCH=OFF)";
  // The map lives beside the journey's own folder, which the session
  // empties when it starts.
  const fs::path maps = fs::path(QUARVIN_BUILD_DIR) / "journey" / "splash-maps";
  fs::create_directories(maps);
  const std::string path = (maps / "busy.ztm").string();
  int status = -1;
  // Few enough workflows that every label can be numbered: a box in the
  // middle of the open would let the splash be painted by the box's loop.
  journey::RunTool("QT_QPA_PLATFORM=offscreen '" + bench + "' --save '" + path + "' 3000", &status);
  ASSERT_EQ(status, 0);

  Session s({path}, false);
  Display* display = XOpenDisplay(s.Display().c_str());
  ASSERT_NE(display, nullptr) << s.Display();
  bool seen = false;
  const auto start = std::chrono::steady_clock::now();
  while (!seen && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
    seen = SplashShown(display);
    if (!seen) usleep(2000);
    bool opened = false;
    for (const std::string& title : s.WindowTitles())
      opened = opened || title.find("busy.ztm") != std::string::npos;
    if (opened) break;
  }
  EXPECT_TRUE(seen) << "the splash was never on the screen before the map was shown";
  s.WaitForMainWindow();
  ASSERT_TRUE(s.WaitForWindow("busy.ztm", 60000)) << s.Log();
  s.Settle();
  EXPECT_FALSE(SplashShown(display)) << "the splash stayed";
  EXPECT_TRUE(s.Running()) << s.Log();
  XCloseDisplay(display);
  std::error_code ec;
  fs::remove(path, ec);
}
