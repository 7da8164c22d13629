// Pictures of what the program shows, taken on the real display and kept in
// the build tree (journey/Pictures.*/): the map with a shape of each kind,
// the other pages, the sheets of the map's objects and of the process, and
// every toolbar on its page. The checks only make sure each picture shows
// something of its own; the pictures are there to be looked at.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/journey/Journey.h"

using journey::Differences;
using journey::Image;
using journey::Session;
using journey::kTabY;

namespace {

// The first window's places (1024 x 768 at the screen's top-left corner).
constexpr int kWorkflowTool[] = {20, 115};
constexpr int kConditionalTool[] = {45, 115};
constexpr int kLinkTool[] = {20, 140};
constexpr int kRendezvousTool[] = {20, 165};
constexpr int kSplitterTool[] = {45, 165};
constexpr int kTextTool[] = {31, 189};
constexpr int kTabX[] = {journey::kMapTabX, journey::kDataTabX, journey::kScriptsTabX,
                         journey::kProtocolTabX, journey::kFieldsTabX};
const char* const kPageNames[] = {"map", "data", "scripts", "protocol", "fields"};

// Pixels of colour (neither grey nor white): the toolbar pictures.
int Coloured(const Image& img, const journey::Rect& r) {
  return img.Count(r.x, r.y, r.w, r.h, [](int red, int g, int b) {
    return std::max({red, g, b}) - std::min({red, g, b}) > 40;
  });
}

// The top of the tab view's light grey in one column: where the pages'
// tabs begin below the bars.
int TabStripTop(const Image& img, int x = 700) {
  for (int y = 0; y < 400; ++y) {
    auto p = img.At(x, y);
    if (p.r == 191 && p.g == 191 && p.b == 191) return y;
  }
  return -1;
}

// Opens a sheet or dialog by a double click or keys, takes its picture and
// closes it with Escape. False when no window with that title came.
bool SheetPicture(Session& s, const std::string& title, const std::string& name) {
  if (!s.WaitForWindow(title, 5000)) return false;
  s.Settle(600);
  s.Screenshot(name);
  s.Key("Escape");
  return s.WaitWindowGone(title, 5000);
}

}  // namespace

TEST(Pictures, EveryPageSheetAndToolbar) {
  Session s;
  s.Settle();
  const Image empty = s.Screenshot("map-empty");

  // One shape of each kind the tools place, a link and a group.
  s.Click(kWorkflowTool[0], kWorkflowTool[1]);
  s.Click(250, 250);
  s.Click(kConditionalTool[0], kConditionalTool[1]);
  s.Click(700, 250);
  s.Click(kRendezvousTool[0], kRendezvousTool[1]);
  s.Click(250, 460);
  s.Click(kSplitterTool[0], kSplitterTool[1]);
  s.Click(420, 460);
  s.Settle();
  s.Click(kLinkTool[0], kLinkTool[1]);
  s.Drag(271, 250, 680, 250);
  s.Settle();
  s.Click(kTextTool[0], kTextTool[1]);
  s.Click(700, 520);
  ASSERT_TRUE(s.WaitForWindow("Annotated Text")) << s.Log();
  s.Settle(600);
  s.Screenshot("sheet-annotated-text");
  s.Type("A note on the map");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Annotated Text"));
  // The rendezvous and the splitter in one group.
  s.Drag(200, 420, 480, 510);
  s.Key("ctrl+g");
  s.Settle();
  s.Click(900, 680);
  s.Settle();
  const Image shapes = s.Screenshot("map-shapes");
  const journey::Rect map{70, 80, 930, 640};
  EXPECT_GT(Differences(empty, shapes, map), 2000) << "the shapes are not drawn (map-shapes.png)";

  // The sheets of the map's objects.
  s.DoubleClick(250, 240);
  EXPECT_TRUE(SheetPicture(s, "Workflow", "sheet-workflow")) << s.Log();
  s.DoubleClick(700, 250);
  EXPECT_TRUE(SheetPicture(s, "Conditional", "sheet-conditional")) << s.Log();
  s.DoubleClick(480, 250);
  EXPECT_TRUE(SheetPicture(s, "Link", "sheet-link")) << s.Log();
  s.DoubleClick(250, 460);
  EXPECT_TRUE(SheetPicture(s, "Rendezvous", "sheet-rendezvous")) << s.Log();
  // The process's own sheets and the display options.
  s.Key("alt+p");
  s.Key("d");
  EXPECT_TRUE(SheetPicture(s, "Business Process Definition", "sheet-definition")) << s.Log();
  s.Key("alt+p");
  s.Key("r");
  EXPECT_TRUE(SheetPicture(s, "Business Process Roles", "sheet-roles")) << s.Log();
  s.Key("alt+v");
  s.Key("d");
  EXPECT_TRUE(SheetPicture(s, "Display Options", "sheet-display-options")) << s.Log();

  // The other pages.
  std::vector<Image> pages;
  for (int i = 0; i < 5; ++i) {
    s.Click(kTabX[i], kTabY);
    s.Settle(700);
    pages.push_back(s.Screenshot(std::string("page-") + kPageNames[i]));
  }
  for (int i = 1; i < 5; ++i) {
    EXPECT_GT(Differences(pages[0], pages[static_cast<size_t>(i)], map), 5000)
        << kPageNames[i] << " shows the map (page-" << kPageNames[i] << ".png)";
  }

  // Every toolbar: ticked in the Toolbars dialog, docked above the page;
  // the page toolbars show on their own pages.
  s.Click(kTabX[0], kTabY);
  s.Settle();
  s.Click(112, 8);  // "&View"
  s.Settle();
  s.Click(142, 29);  // "T&oolbars..."
  ASSERT_TRUE(s.WaitForWindow("Toolbars")) << s.Log();
  const journey::Rect dialog = s.WindowRect("Toolbars");
  for (int line = 1; line < 7; ++line) {
    s.Click(dialog.x + 23, dialog.y + 34 + line * 12);
    s.Settle(200);
  }
  s.Screenshot("dialog-toolbars");
  s.Key("Escape");
  ASSERT_TRUE(s.WaitWindowGone("Toolbars"));
  const int tabsWithStandard = TabStripTop(pages[0]);
  for (int i = 0; i < 5; ++i) {
    // The tabs moved down with the bars: they stand below them now.
    const Image now = s.Screenshot("probe");
    const int tabs = TabStripTop(now);
    ASSERT_GT(tabs, tabsWithStandard) << "the ticked bars are not docked (probe.png)";
    s.Click(kTabX[i], tabs + (kTabY - tabsWithStandard));
    s.Settle(700);
    const Image bars = s.Screenshot(std::string("toolbars-") + kPageNames[i]);
    const int top = TabStripTop(bars);
    // Standard, Process and the page's own bar, each with pictures.
    EXPECT_GT(Coloured(bars, journey::Rect{0, 22, 600, top - 22}), 300)
        << "toolbars-" << kPageNames[i] << ".png";
  }
}
