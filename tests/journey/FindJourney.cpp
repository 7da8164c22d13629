// One find text for the whole program, as a user meets it: a text searched
// for on the Scripts page is what the Find dialog of the Data and Protocol
// pages starts with, so Find Next there looks for it at once.
#include <gtest/gtest.h>

#include <string>

#include "tests/journey/Journey.h"

using journey::Session;

namespace {

struct Spot {
  int x, y;
};
constexpr Spot kDataTab{150, 61};
constexpr Spot kScriptsTab{250, 61};
constexpr Spot kProtocolTab{350, 61};

constexpr const char* kSought = "Zq7Nowhere";

// Opens the page's Find dialog (Ctrl+F) and presses Find Next with what it
// offers; answers the text of the box that says the search finished, and
// closes the box and the dialog.
std::string FindNextWithTheOfferedText(Session& s, const std::string& shot) {
  s.Key("ctrl+f");
  EXPECT_TRUE(s.WaitForWindow("Find")) << ::testing::PrintToString(s.WindowTitles());
  s.Settle();
  s.Screenshot(shot);
  s.Key("Return");  // Find Next
  s.Settle(600);
  const std::string text = s.MessageText();
  s.Key("Return");  // the box's OK
  s.Settle();
  s.Key("Escape");  // the dialog's Cancel
  s.Settle();
  return text;
}

}  // namespace

TEST(FindJourney, TheTextSearchedForOnTheScriptsPageIsOfferedOnTheDataAndProtocolPages) {
  Session s;
  s.Click(kScriptsTab.x, kScriptsTab.y);
  s.Settle();
  s.Key("ctrl+f");
  ASSERT_TRUE(s.WaitForWindow("Find")) << ::testing::PrintToString(s.WindowTitles());
  s.Settle();
  s.Key("ctrl+a");
  s.Type(kSought);
  s.Key("Return");  // Find Next: the new map's scripts do not hold it
  s.Settle(600);
  const std::string first = s.MessageText();
  ASSERT_NE(first.find(std::string("Finished searching for '") + kSought + "'"),
            std::string::npos)
      << first;
  s.Key("Return");
  s.Settle();
  s.Key("Escape");
  s.Settle();

  s.Click(kDataTab.x, kDataTab.y);
  s.Settle();
  const std::string onData = FindNextWithTheOfferedText(s, "data-find");
  EXPECT_NE(onData.find(std::string("'") + kSought + "'"), std::string::npos)
      << "the Data page's Find did not start with the text (see data-find.png in " << s.Dir()
      << "): " << onData;

  s.Click(kProtocolTab.x, kProtocolTab.y);
  s.Settle();
  const std::string onProtocol = FindNextWithTheOfferedText(s, "protocol-find");
  EXPECT_NE(onProtocol.find(std::string("'") + kSought + "'"), std::string::npos)
      << "the Protocol page's Find did not start with the text (see protocol-find.png in "
      << s.Dir() << "): " << onProtocol;
}
