// One map, the program started on it twice: the second run is told the map
// is open in the other window and opens it read-only; its Save goes to
// Save As, and saving over the first run's map is refused, so the map
// keeps what the first run saves. A run that was killed holds nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Session;

namespace {

// The map page's drawing area in the program's first window.
constexpr journey::Rect kMapArea{70, 78, 940, 650};

int Green(const journey::Image& shot) {
  // The figures of the workflow icons.
  return shot.Count(kMapArea.x, kMapArea.y, kMapArea.w, kMapArea.h,
                    [](int r, int g, int b) { return g > 90 && r < 60 && b < 60; });
}

// A workflow placed with the tool, at a free spot.
void PlaceWorkflow(Session& s, int x, int y) {
  s.Click(20, 115);
  s.Click(x, y);
  s.Settle();
}

}  // namespace

TEST(Twice, TheSecondRunIsToldAndCannotSaveOverTheFirstRunsMap) {
  // The map lives beside the journey's own folder, which the session
  // empties when it starts.
  const fs::path maps = fs::path(QUARVIN_BUILD_DIR) / "journey" / "twice-maps";
  fs::remove_all(maps);
  fs::create_directories(maps);
  const std::string map = (maps / "plan.ztm").string();
  fs::copy_file(journey::DataDir() + "/redlink.ztm", map);
  const std::string original = journey::ReadFile(map);

  Session s({map});
  ASSERT_TRUE(s.WaitForWindow("plan.ztm")) << s.Log();
  const int shown = Green(s.Screenshot("first"));
  ASSERT_GT(shown, 0);

  // The second run says so before it shows the map.
  s.StartSecond({map});
  ASSERT_TRUE(s.WaitForWindow("Warning", 30000)) << "the second run was not told: " << s.SecondLog();
  s.Settle();
  s.Screenshot("second-told");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Warning"));
  s.Settle(800);
  ASSERT_TRUE(s.SecondRunning()) << s.SecondLog();

  // In the second run: a workflow placed and saved. The map is read-only
  // here, so Save asks for another name; the first run's map is refused.
  PlaceWorkflow(s, 250, 500);
  s.Key("ctrl+s");
  ASSERT_TRUE(s.WaitForWindow("Save As")) << "Save did not ask for a name: " << s.SecondLog();
  s.Screenshot("second-save-as");
  s.Type(map);
  s.Key("Return");
  // The file dialog asks whether to replace the file first.
  for (int i = 0; i < 3 && !s.WaitForWindow("Error", 3000); ++i) {
    s.Screenshot("second-replace-" + std::to_string(i));
    s.Key("alt+y");
  }
  ASSERT_TRUE(s.WaitForWindow("Error")) << "saving over the other window's map was not refused";
  s.Settle();
  s.Screenshot("second-refused");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Error"));
  EXPECT_EQ(journey::ReadFile(map), original) << "the second run replaced the first run's map";
  s.Key("Escape");
  s.Settle();
  s.KillSecond();
  s.Settle(800);

  // The first run saves its own change in place, without a question: the
  // map is still the file it opened.
  PlaceWorkflow(s, 700, 500);
  const int placed = Green(s.Screenshot("first-placed"));
  EXPECT_GT(placed, shown) << "the workflow was not placed in the first run";
  s.Key("ctrl+s");
  s.Settle(1500);
  s.Screenshot("first-saved");
  for (const std::string& title : s.WindowTitles()) {
    EXPECT_EQ(title.find("Save As"), std::string::npos) << "the first run's Save asked for a name";
    EXPECT_EQ(title.find("Warning"), std::string::npos) << "the first run's Save asked a question";
  }
  const std::string saved = journey::ReadFile(map);
  EXPECT_NE(saved, original) << "the first run's save did not reach the map";
  EXPECT_GT(saved.size(), original.size());
  // Only the map is in its folder: no work file, no backup.
  int files = 0;
  for (const auto& entry : fs::directory_iterator(maps)) {
    ++files;
    EXPECT_EQ(entry.path().filename(), "plan.ztm");
  }
  EXPECT_EQ(files, 1);

  // The first run killed, its hold on the map goes with it: the next run
  // opens the map as its own, without a word.
  s.Kill();
  s.Start({map});
  ASSERT_TRUE(s.WaitForWindow("plan.ztm")) << s.Log();
  s.Settle();
  s.Screenshot("after-kill");
  for (const std::string& title : s.WindowTitles())
    EXPECT_EQ(title.find("Warning"), std::string::npos) << "a killed run still holds the map";
}
