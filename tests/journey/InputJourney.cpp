// Files beside the map: saving a map keeps the user's own plan.bak and
// plan.wrk beside it, and leaves no work or backup file of its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Session;

namespace {

// A sound map of every kind of element, kept with the fuzz seeds.
std::string SoundMap() {
  std::string root = QUARVIN_JOURNEY_DATA;
  root.erase(root.rfind("/tests/journey/data"));
  return journey::ReadFile(root + "/fuzz/seeds/mapfile_fuzz/full.ztm");
}

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

TEST(FilesBesideTheMap, SavingKeepsTheUsersBakAndWrkFiles) {
  Session s;
  const std::string map = s.Home() + "/plan.ztm";
  Write(map, SoundMap());
  Write(s.Home() + "/plan.bak", "my backup");
  Write(s.Home() + "/plan.wrk", "my notes");
  s.Kill();
  s.Start({map});
  s.Settle(1500);
  s.Key("ctrl+s");
  s.Settle(2000);
  s.Screenshot("saved");
  EXPECT_EQ(journey::ReadFile(s.Home() + "/plan.bak"), "my backup");
  EXPECT_EQ(journey::ReadFile(s.Home() + "/plan.wrk"), "my notes");
  // Only the user's files and the map itself: no work or backup file left.
  for (const auto& entry : fs::directory_iterator(s.Home())) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file()) {
      EXPECT_TRUE(name == "plan.ztm" || name == "plan.bak" || name == "plan.wrk") << name;
    }
  }
}
