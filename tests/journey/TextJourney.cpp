// Characters a map cannot keep: a sheet's field refuses them as they are
// typed and says which they were, and a map whose file name has such
// characters opens from the command line, saves to its own file, comes
// back from the recent-file list and is saved under such a name through the
// file dialog.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Session;

namespace {

constexpr int kWorkflowTool[] = {20, 115};

bool HasTitle(Session& s, const std::string& part) {
  for (const std::string& t : s.WindowTitles())
    if (t.find(part) != std::string::npos) return true;
  return false;
}

}  // namespace

TEST(Characters, ASheetFieldRefusesWhatTheMapCannotKeepAndSaysWhich) {
  Session s;
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(300, 300);
  s.Settle();
  s.DoubleClick(300, 290);
  ASSERT_TRUE(s.WaitForWindow("Workflow Definition")) << s.Log();
  // The sheet is up before its name field has the keys: on a loaded
  // machine, letters typed at once may go nowhere.
  s.Settle();
  const journey::Rect sheet = s.WindowRect("Workflow Definition");
  const journey::Image before = s.Screenshot("sheet-before");
  // A decomposed e acute, then Hebrew and a right-to-left mark.
  s.Type("Cafe\u0301 \u05E9\u05DC\u200F Intake");
  s.Settle(600);
  const journey::Image typed = s.Screenshot("sheet-refused");
  // The notice shows beside the name field, below the sheet's top.
  EXPECT_GT(journey::Differences(before, typed, {sheet.x, sheet.y + 30, sheet.w, 120}), 2000)
      << "no notice beside the field (see sheet-refused.png in " << s.Dir() << ")";
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Workflow Definition"));
  s.Click(900, 650);
  s.Settle();
  s.Screenshot("label");

  s.Key("ctrl+s");
  ASSERT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  const std::string path = s.Home() + "/plan.ztm";
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(path)) << s.Log();
  s.Settle(1000);
  const std::string bytes = journey::ReadFile(path);
  // Stored as the user saw it in the field: the composed letter, the rest
  // left out; never question marks.
  EXPECT_NE(bytes.find("Caf\xE9  Intake"), std::string::npos);
  EXPECT_EQ(bytes.find("Caf"
                       "e?"),
            std::string::npos);
  EXPECT_EQ(bytes.find("???"), std::string::npos);
}

TEST(Characters, AMapNamedOutsideTheCodePageOpensSavesAndComesBackFromTheRecentList) {
  Session s;
  const std::string name = "plan-\xD7\xA9 \xCE\xA9mega.ztm";  // Hebrew shin, Greek Omega
  const std::string map = s.Home() + "/" + name;
  fs::copy_file(journey::DataDir() + "/redlink.ztm", map, fs::copy_options::overwrite_existing);
  const auto original = fs::file_size(map);
  s.Kill();
  s.Start({map});
  ASSERT_TRUE(s.WaitForWindow(name, 30000))
      << "the map's name is not in a title: " << ::testing::PrintToString(s.WindowTitles())
      << s.Log();
  s.Settle(800);
  s.Screenshot("opened");
  EXPECT_FALSE(HasTitle(s, "Error")) << s.Log();
  // A change and a save go to the same file, not to another name.
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(800, 600);
  s.Settle();
  s.Key("ctrl+s");
  s.Settle(2000);
  EXPECT_FALSE(HasTitle(s, "Save As")) << "Save asked for a name";
  EXPECT_NE(fs::file_size(map), original) << "the map's own file was not written";
  std::size_t files = 0;
  for (const auto& entry : fs::directory_iterator(s.Home()))
    if (entry.is_regular_file()) ++files;
  EXPECT_EQ(files, 1u) << "the save wrote another file";
  // Closed and started again without a map: the File menu's first recent
  // file is this map, shown with its own name, and opens it.
  s.Key("alt+f");
  s.Key("x");
  ASSERT_TRUE(s.WaitForExit(15000)) << s.Log();
  s.Start();
  s.Key("alt+f");
  s.Settle(600);
  s.Screenshot("recent-files");
  s.Key("1");
  EXPECT_TRUE(s.WaitForWindow(name, 30000))
      << "the recent file did not open: " << ::testing::PrintToString(s.WindowTitles())
      << s.Log();
  s.Settle(800);
  s.Screenshot("reopened");
  // Save As through the file dialog to a name typed in Hebrew: the file
  // on the disk has that name, and the map's window shows it.
  s.Key("alt+f");
  s.Key("a");
  ASSERT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  const std::string copy = "copy-\xD7\xA9\xD7\x9C.ztm";
  s.Type(s.Home() + "/" + copy);
  s.Key("Return");
  EXPECT_TRUE(journey::WaitForFile(s.Home() + "/" + copy)) << s.Log();
  EXPECT_TRUE(s.WaitForWindow(copy, 30000))
      << ::testing::PrintToString(s.WindowTitles()) << s.Log();
  s.Screenshot("saved-as");
}
