// Work a user makes is never thrown away without a question: a workflow
// placed with a click, on a new map and on a saved one opened again, and a
// link drawn, make File > Close and File > Exit ask "Save changes
// to ...?"; a map whose file is read-only says so before Save asks for
// another name.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Session;

namespace {

// Where the map page's controls sit in the program's first window.
constexpr int kWorkflowTool[] = {20, 115};
constexpr int kLinkTool[] = {20, 139};
// A free spot of the map, and where a workflow placed there has the middle
// of its right side; the left side of the map's primary workflow.
constexpr int kPlace[] = {200, 200};
constexpr int kPlacedRight[] = {221, 200};
constexpr int kPrimaryLeft[] = {448, 275};

// A message box without a caption of its own carries the program's name
// alone, as the main window does when no map is open: the box is told by
// its size (the main window is 1024 wide).
bool BoxShown(Session& s) {
  std::istringstream ids(s.X("xdotool search --onlyvisible --name '^Zantiro Process Quarvin$' 2>/dev/null"));
  std::string id;
  while (ids >> id) {
    const std::string geometry = s.X("xdotool getwindowgeometry --shell " + id + " 2>/dev/null");
    const size_t at = geometry.find("WIDTH=");
    if (at != std::string::npos && std::atoi(geometry.c_str() + at + 6) < 900) return true;
  }
  return false;
}

bool WaitForBox(Session& s, bool shown = true, int timeoutMs = 8000) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    if (BoxShown(s) == shown) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return BoxShown(s) == shown;
}

// Answers the box with a key. The box may take the keyboard a moment after
// it is mapped: the program settles first, and a key that reached the
// window behind (where it does nothing) is given once more.
bool Answer(Session& s, const std::string& key) {
  s.Settle();
  for (int tries = 0; tries < 2; ++tries) {
    s.Key(key);
    if (WaitForBox(s, false, 4000)) return true;
  }
  return false;
}

// Places a workflow with the tool and one click.
void PlaceWorkflow(Session& s, int x = kPlace[0], int y = kPlace[1]) {
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(x, y);
  s.Settle();
  s.Click(900, 650);  // nothing selected
  s.Settle();
}

void OpenMap(Session& s, const std::string& path) {
  s.Key("ctrl+o");
  ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Open"));
  ASSERT_TRUE(s.WaitForWindow(fs::path(path).filename().string())) << s.Log();
  s.Settle(500);
}

}  // namespace

TEST(LostWork, APlacedWorkflowOrADrawnLinkIsAskedAboutOnCloseAndExit) {
  Session s;
  const std::string path = s.Home() + "/plan.ztm";

  // A new map: the placed workflow is asked about on File > Close; Cancel
  // keeps the map open.
  PlaceWorkflow(s);
  s.Screenshot("placed");
  s.Key("alt+f");
  s.Key("c");
  ASSERT_TRUE(WaitForBox(s)) << "File > Close did not ask about the placed workflow; windows: "
                             << ::testing::PrintToString(s.WindowTitles()) << s.Log();
  s.Screenshot("close-asks-new-map");
  ASSERT_TRUE(Answer(s, "Escape"));
  s.Settle();
  auto kept = s.Screenshot("cancel-keeps-the-map");
  EXPECT_GT(kept.Count(180, 180, 40, 40, [](int r, int g, int b) { return r + g + b < 200; }), 20)
      << "the placed workflow is gone after Cancel (see cancel-keeps-the-map.png in " << s.Dir()
      << ")";

  // Asked again, Yes saves it under a name of the user's choice.
  s.Key("alt+f");
  s.Key("c");
  ASSERT_TRUE(WaitForBox(s)) << "File > Close did not ask again" << s.Log();
  ASSERT_TRUE(Answer(s, "y"));
  ASSERT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(path)) << s.Log();
  ASSERT_TRUE(s.WaitWindowGone("Save As"));
  s.Settle();
  const auto savedSize = fs::file_size(path);

  // The saved map opened again: a second workflow placed is asked about,
  // and Yes writes it to the map's own file.
  ASSERT_NO_FATAL_FAILURE(OpenMap(s, path));
  PlaceWorkflow(s, 200, 420);
  s.Key("alt+f");
  s.Key("c");
  ASSERT_TRUE(WaitForBox(s)) << "Close did not ask about a workflow placed on a saved map"
                             << s.Log();
  s.Screenshot("close-asks-saved-map");
  ASSERT_TRUE(Answer(s, "y"));
  ASSERT_TRUE(s.WaitWindowGone("plan.ztm")) << s.Log();
  EXPECT_GT(fs::file_size(path), savedSize) << "the second workflow was not saved";
  const auto twoWorkflows = fs::file_size(path);

  // A link drawn between two workflows is asked about; No leaves the file
  // as it was.
  ASSERT_NO_FATAL_FAILURE(OpenMap(s, path));
  s.Click(kLinkTool[0], kLinkTool[1]);
  s.Drag(kPlacedRight[0], kPlacedRight[1], kPrimaryLeft[0], kPrimaryLeft[1]);
  s.Settle();
  s.Click(900, 650);
  s.Settle();
  s.Screenshot("link-drawn");
  s.Key("alt+f");
  s.Key("c");
  ASSERT_TRUE(WaitForBox(s)) << "Close did not ask about the drawn link" << s.Log();
  ASSERT_TRUE(Answer(s, "n"));
  ASSERT_TRUE(s.WaitWindowGone("plan.ztm")) << s.Log();
  EXPECT_EQ(fs::file_size(path), twoWorkflows);

  // File > Exit asks as well; Cancel keeps the program running.
  ASSERT_NO_FATAL_FAILURE(OpenMap(s, path));
  PlaceWorkflow(s, 600, 450);
  s.Key("alt+f");
  s.Key("x");
  ASSERT_TRUE(WaitForBox(s)) << "Exit did not ask about the placed workflow" << s.Log();
  s.Screenshot("exit-asks");
  ASSERT_TRUE(Answer(s, "Escape"));
  s.Settle();
  EXPECT_TRUE(s.Running());
  s.Key("alt+f");
  s.Key("x");
  ASSERT_TRUE(WaitForBox(s));
  ASSERT_TRUE(Answer(s, "n"));
  EXPECT_TRUE(s.WaitForExit(10000)) << s.Log();
  EXPECT_EQ(fs::file_size(path), twoWorkflows);
}

// Ctrl+S on a map whose file does not allow writing says so, naming the
// file, and only then asks for another name.
TEST(LostWork, SaveOnAReadOnlyMapSaysWhyBeforeSaveAs) {
  Session s;
  const std::string folder = s.Home() + "/shared";
  fs::create_directories(folder);
  const std::string path = folder + "/plan.ztm";
  PlaceWorkflow(s);
  s.Key("ctrl+s");
  ASSERT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(path)) << s.Log();
  ASSERT_TRUE(s.WaitWindowGone("Save As"));
  s.Key("alt+f");
  s.Key("c");
  ASSERT_TRUE(s.WaitWindowGone("plan.ztm")) << s.Log();
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(folder.c_str(), 0555), 0);

  ASSERT_NO_FATAL_FAILURE(OpenMap(s, path));
  PlaceWorkflow(s, 200, 420);
  s.Key("ctrl+s");
  ASSERT_TRUE(WaitForBox(s)) << "Save went on without saying why; windows: "
                             << ::testing::PrintToString(s.WindowTitles()) << s.Log();
  EXPECT_FALSE(s.WaitForWindow("Save As", 500)) << "Save As came before the reason";
  s.Screenshot("read-only-says-why");
  ASSERT_TRUE(Answer(s, "Return"));
  EXPECT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  s.Screenshot("then-save-as");
  s.Key("Escape");
  EXPECT_TRUE(s.WaitWindowGone("Save As"));
  ::chmod(folder.c_str(), 0755);
  ::chmod(path.c_str(), 0644);
}
