// The shell as a user meets it: the toolbars after the first Exit, a
// toolbar ticked in the Toolbars dialog, the prompts of highlighted menu
// items in the status bar, and the Window menu's list of open maps.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "tests/journey/Journey.h"

using journey::Differences;
using journey::Image;
using journey::Session;

namespace {

// Where the shell's parts sit in the program's first window (1024 x 768 at
// the top-left corner of the screen).
constexpr int kFileMenu[] = {35, 8};
constexpr int kViewMenu[] = {112, 8};
constexpr int kWindowMenu[] = {309, 8};
// The first item of an open menu, and the height of one item.
constexpr int kFirstItemY = 29;
constexpr int kItemHeight = 22;
// The status bar's message pane (the bottom line of the window).
constexpr journey::Rect kMessagePane{2, 748, 840, 18};

std::string SettingsFile(const Session& s) {
  return s.Home() + "/.config/quarvin/ZTS.INI";
}

// The map named in the main window's title ("Zantiro Process Quarvin - Qrvn2").
std::string MapInTitle(const std::string& title) {
  const std::string lead = "Zantiro Process Quarvin - ";
  if (title.rfind(lead, 0) != 0) return title;
  const std::string rest = title.substr(lead.size());
  return rest.substr(0, rest.find(' '));
}

// The value of a key in the settings file ("" when absent).
std::string Setting(const Session& s, const std::string& key) {
  const std::string text = journey::ReadFile(SettingsFile(s));
  const std::string wanted = "\n" + key + "=";
  const size_t at = ("\n" + text).find(wanted);
  if (at == std::string::npos) return {};
  const size_t from = at + wanted.size() - 1;
  const size_t end = text.find_first_of("\r\n", from);
  return text.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

int Dark(const Image& img, const journey::Rect& r) {
  return img.Count(r.x, r.y, r.w, r.h, [](int red, int g, int b) { return red + g + b < 300; });
}

// The first row from the top, in one column, of the tab view's light grey
// (191, 191, 191): where the page's tabs begin below the bars.
int TabStripTop(const Image& img, int x = 700) {
  for (int y = 0; y < 300; ++y) {
    auto p = img.At(x, y);
    if (p.r == 191 && p.g == 191 && p.b == 191) return y;
  }
  return -1;
}

// Pixels that are neither the window's light face nor white: the pictures
// of the buttons in a band of the window.
int Coloured(const Image& img, const journey::Rect& r) {
  return img.Count(r.x, r.y, r.w, r.h, [](int red, int g, int b) {
    const int hi = std::max({red, g, b}), lo = std::min({red, g, b});
    return hi - lo > 40 || hi < 120;
  });
}

}  // namespace

// Exit, start again: the Standard toolbar is there, and the settings file
// keeps it on.
TEST(Shell, TheToolbarIsBackAfterExitAndStartingAgain) {
  Session s;
  s.Settle();
  const Image first = s.Screenshot("first-start");
  const int tabsFirst = TabStripTop(first);
  ASSERT_GT(tabsFirst, 30) << "no toolbar above the tabs at the first start";
  const journey::Rect bar{0, 22, 500, tabsFirst - 24};
  ASSERT_GT(Coloured(first, bar), 100);

  s.Key("alt+f");
  s.Settle();
  s.Key("x");
  ASSERT_TRUE(s.WaitForExit()) << s.Log();
  EXPECT_EQ(Setting(s, "ToolbarStandard"), "ON") << journey::ReadFile(SettingsFile(s));

  s.Start();
  s.Settle();
  const Image second = s.Screenshot("second-start");
  EXPECT_EQ(TabStripTop(second), tabsFirst) << "the tabs moved up: the toolbar is gone";
  EXPECT_LT(Differences(first, second, bar), 50) << "the toolbar differs (first-start.png, "
                                                    "second-start.png in "
                                                 << s.Dir() << ")";
  s.Key("alt+f");
  s.Settle();
  s.Key("x");
  ASSERT_TRUE(s.WaitForExit()) << s.Log();
  EXPECT_EQ(Setting(s, "ToolbarStandard"), "ON");
}

// A map named when the program starts is in the recent files on disk once
// its window shows, without an exit: a program ended then (killed) still
// leaves it on top, and the next start lists it first in the File menu.
TEST(Shell, AMapNamedAtTheStartIsInTheRecentFilesOnDiskWithoutAnExit) {
  Session s;
  const std::string map = s.Home() + "/redlink.ztm";
  std::filesystem::copy_file(journey::DataDir() + "/redlink.ztm", map);
  s.Kill();
  s.Start({map});
  s.Settle();
  s.Screenshot("opened");
  EXPECT_EQ(Setting(s, "LastFiles"), "1") << journey::ReadFile(SettingsFile(s));
  EXPECT_EQ(Setting(s, "LastFile1"), map);
  s.Kill();
  EXPECT_EQ(Setting(s, "LastFile1"), map) << journey::ReadFile(SettingsFile(s));
  s.Start();
  s.Settle();
  s.Click(kFileMenu[0], kFileMenu[1]);
  s.Settle();
  s.Screenshot("file-menu");
  s.Key("Escape");
  s.Key("alt+f");
  s.Settle();
  s.Key("x");
  ASSERT_TRUE(s.WaitForExit()) << s.Log();
  EXPECT_EQ(Setting(s, "LastFile1"), map) << "the exit dropped the map from the recent files";
}

// A toolbar ticked in the Toolbars dialog docks under the others: no
// window of its own over the page, and the page's tabs move down to make
// room for it.
TEST(Shell, ATickedToolbarIsDockedAboveThePage) {
  Session s;
  s.Settle();
  const Image before = s.Screenshot("before");
  const int tabsBefore = TabStripTop(before);
  s.Click(kViewMenu[0], kViewMenu[1]);
  s.Settle();
  s.Click(kViewMenu[0] + 30, kFirstItemY);  // "T&oolbars..."
  ASSERT_TRUE(s.WaitForWindow("Toolbars")) << s.Log();
  const journey::Rect dialog = s.WindowRect("Toolbars");
  s.Screenshot("dialog");
  // The list's third line, "Map": its check box, in the list's check column
  // below the "Toolbars:" label (lines 12 pixels high).
  s.Click(dialog.x + 23, dialog.y + 34 + 2 * 12);
  s.Settle();
  s.Key("Escape");
  ASSERT_TRUE(s.WaitWindowGone("Toolbars"));
  s.Settle();
  const Image after = s.Screenshot("map-bar-ticked");
  for (const std::string& title : s.WindowTitles()) {
    EXPECT_NE(title, "Map") << "the Map toolbar floats in a window of its own";
  }
  const int tabsAfter = TabStripTop(after);
  EXPECT_GE(tabsAfter, tabsBefore + 20) << "the tabs did not move down for the docked bar";
  // The bar's buttons stand in the band between the old and the new top of
  // the tabs, clear of the tab strip and the tool box below.
  const journey::Rect band{20, tabsBefore, 480, tabsAfter - tabsBefore};
  EXPECT_GT(after.Count(band.x, band.y, band.w, band.h,
                        [](int r, int g, int b) { return r + g + b < 650; }),
            200)
      << "no buttons in the band above the tabs (map-bar-ticked.png)";
  s.Key("alt+f");
  s.Settle();
  s.Key("x");
  ASSERT_TRUE(s.WaitForExit()) << s.Log();
  EXPECT_EQ(Setting(s, "ToolbarMap"), "ON");
}

// The mouse resting on a menu item shows the item's prompt in the status
// bar; once the menu closes the bar says "Ready" again.
TEST(Shell, AHighlightedMenuItemShowsItsPromptInTheStatusBar) {
  Session s;
  s.Move(600, 400);
  s.Settle();
  const Image ready = s.Screenshot("ready");
  const int readyInk = Dark(ready, kMessagePane);
  ASSERT_GT(readyInk, 10) << "no \"Ready\" in the status bar (ready.png)";
  s.Click(kFileMenu[0], kFileMenu[1]);
  s.Settle();
  s.Move(kFileMenu[0] + 40, kFirstItemY);  // "&New": "Create a new map"
  s.Settle();
  const Image onNew = s.Screenshot("hover-new");
  s.Move(kFileMenu[0] + 40, kFirstItemY + kItemHeight);  // "&Open...": "Open an existing map"
  s.Settle();
  const Image onOpen = s.Screenshot("hover-open");
  EXPECT_GT(Dark(onNew, kMessagePane), readyInk * 2) << "no prompt while New is highlighted";
  EXPECT_GT(Differences(onNew, onOpen, kMessagePane), 20) << "Open shows the same text as New";
  s.Key("Escape");
  s.Settle();
  s.Move(600, 400);
  s.Settle();
  const Image closed = s.Screenshot("menu-closed");
  EXPECT_LT(Differences(ready, closed, kMessagePane), 5) << "the status bar is not back to Ready";
}

// Two maps open: the Window menu lists both, numbered, and choosing the
// first brings it forward; Ctrl+Tab steps to the other map window.
TEST(Shell, TheWindowMenuListsTheOpenMapsAndSwitchesBetweenThem) {
  Session s;
  s.Settle();
  const std::string firstTitle = MapInTitle(s.ActiveWindowTitle());
  s.Key("ctrl+n");
  s.Settle(800);
  const std::string secondTitle = MapInTitle(s.ActiveWindowTitle());
  ASSERT_NE(firstTitle, secondTitle) << "the new map's name is not in the title";
  s.Click(kWindowMenu[0], kWindowMenu[1]);
  s.Settle();
  const Image menu = s.Screenshot("window-menu");
  // Cascade, Tile, Arrange Icons, a separator and the two maps.
  const journey::Rect below{kWindowMenu[0] - 10, kFirstItemY + 3 * kItemHeight + 4, 150,
                            2 * kItemHeight + 8};
  EXPECT_GT(Dark(menu, below), 40) << "the menu lists no windows (window-menu.png)";
  s.Key("1");
  s.Settle(600);
  EXPECT_EQ(MapInTitle(s.ActiveWindowTitle()), firstTitle) << "choosing \"1\" did not bring the first map";
  s.Key("ctrl+Tab");
  s.Settle(600);
  EXPECT_EQ(MapInTitle(s.ActiveWindowTitle()), secondTitle) << "Ctrl+Tab did not step to the other map";
}
