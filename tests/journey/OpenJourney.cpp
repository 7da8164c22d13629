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

#include <chrono>
#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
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
