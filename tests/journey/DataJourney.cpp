// The Data, Fields and Protocol pages as a new user meets them: a Numeric
// data item typed in and kept through a save, the Type cell's drop-down, a
// form field specification listed by the Fields tree, and the lists'
// headers shown whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/journey/Journey.h"

using journey::Image;
using journey::Session;

namespace {

// Where the pages' controls sit in the program's first window.
struct Spot {
  int x, y;
};
constexpr Spot kMapTab{50, 61};
constexpr Spot kDataTab{150, 61};
constexpr Spot kProtocolTab{350, 61};
constexpr Spot kFieldsTab{449, 61};
// The data page: the tree's "Business Process" and the list (its header
// row from y 98 to 117, rows of 18 pixels below; columns 160, 70, 50, 50
// and the value column from x 546).
constexpr Spot kDataRoot{76, 86};
constexpr int kGridLeft = 216;
constexpr int kGridTop = 98;
constexpr int kHeaderHeight = 20;
constexpr int kRowHeight = 18;
constexpr int kNameX = 296;
constexpr int kTypeLeft = 376;
constexpr int kTypeRight = 446;
constexpr int kValueLeft = 546;
// The Fields page's New... button and, inside the attribute dialog, its
// "Show All>>" and OK buttons.
constexpr Spot kFieldsNew{44, 706};
constexpr Spot kShowAllInDialog{225, 52};
constexpr Spot kOkInDialog{317, 283};
// The Protocol page's list header (its middle row).
constexpr int kProtocolHeaderY = 148;

int RowY(int row) { return kGridTop + kHeaderHeight + row * kRowHeight + kRowHeight / 2; }

bool White(int r, int g, int b) { return r > 245 && g > 245 && b > 245; }
bool Ink(int r, int g, int b) { return r + g + b < 200; }

bool HasWindow(Session& s, const std::string& part) {
  for (const std::string& title : s.WindowTitles())
    if (title.find(part) != std::string::npos) return true;
  return false;
}

int Differences(const Image& a, const Image& b, int x, int y, int w, int h) {
  return journey::Differences(a, b, journey::Rect{x, y, w, h});
}

// The Data page with the process's table shown.
void OpenProcessTable(Session& s) {
  s.Click(kDataTab.x, kDataTab.y);
  s.Settle();
  s.Click(kDataRoot.x, kDataRoot.y);
  s.Settle();
}

// A new item typed into the blank row: its name, then Enter.
void TypeNewName(Session& s, const std::string& name) {
  s.Click(kNameX, RowY(0));
  s.Settle(200);
  s.Type(name);
  s.Key("Return");
  s.Settle();
}

void SaveAs(Session& s, const std::string& path) {
  s.Key("ctrl+s");
  ASSERT_TRUE(s.WaitForWindow("Save As")) << s.Log();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(path)) << s.Log();
  ASSERT_TRUE(s.WaitWindowGone("Save As"));
  s.Settle();
}

void CloseAndOpen(Session& s, const std::string& path) {
  s.Key("alt+f");
  s.Key("c");
  s.Settle();
  s.Key("ctrl+o");
  ASSERT_TRUE(s.WaitForWindow("Open")) << s.Log();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Open"));
  s.Settle(1000);
}

// The columns of a list's header row: the dark grey separators the list
// draws at each column's right edge, found along the row's middle.
std::vector<int> Separators(const Image& img, int y, int from, int to) {
  std::vector<int> xs;
  for (int x = from; x < to; ++x) {
    auto p = img.At(x, y), q = img.At(x, y - 6);
    if (p.r == 128 && p.g == 128 && p.b == 128 && q.r == 128 && q.g == 128 && q.b == 128)
      xs.push_back(x);
  }
  return xs;
}

// Every header between the separators shows its text whole: there is text,
// it is no taller than the pages' 8-point font, and none of it reaches the
// last column the header may draw in (where a cut text ends).
void ExpectWholeHeaders(const Image& img, int y, int left, int right, size_t columns,
                        const char* page) {
  const std::vector<int> seps = Separators(img, y, left, right);
  ASSERT_GE(seps.size(), columns) << page << ": the header's columns were not found";
  int from = left;
  for (size_t c = 0; c < columns; ++c) {
    SCOPED_TRACE(std::string(page) + " column " + std::to_string(c));
    const int sep = seps[c];
    const int top = y - kHeaderHeight / 2 + 1, height = kHeaderHeight - 2;
    EXPECT_GT(img.Count(from, top, sep - from, height, Ink), 10) << "no caption";
    // The header draws its text from 3 pixels inside its left edge to 3
    // inside its right one (sep is the right edge's last pixel).
    const int lastDrawn = sep - 3;
    EXPECT_EQ(img.Count(lastDrawn, top, 1, height, Ink), 0)
        << "the caption runs into the header's right edge at x " << lastDrawn;
    int firstRow = -1, lastRow = -1;
    for (int yy = top; yy < top + height; ++yy)
      if (img.Count(from, yy, sep - from, 1, Ink) > 0) {
        if (firstRow < 0) firstRow = yy;
        lastRow = yy;
      }
    EXPECT_LE(lastRow - firstRow + 1, 12) << "the caption is taller than the page's font";
    from = sep + 1;
  }
}

}  // namespace

// A Numeric item with the value 5: typed with the mouse and keys, accepted
// when the row and the page are left, and the same after save and reopen.
TEST(DataJourney, ANumericItemIsKeptThroughLeavingSavingAndReopening) {
  Session s;
  OpenProcessTable(s);
  TypeNewName(s, "Amount");
  // Type: the drop-down opened with Enter, Numeric one entry down.
  s.Key("Right");
  s.Key("Return");
  s.Settle();
  s.Key("Down");
  s.Settle();
  // Value: 5 in place of the "0" the type wrote; Enter, then the next row.
  s.Key("Right Right Right");
  s.Key("Return");
  s.Settle(200);
  s.Key("ctrl+a");
  s.Type("5");
  s.Key("Return");
  s.Key("Down");
  s.Settle();
  EXPECT_FALSE(HasWindow(s, "Error")) << "the value was refused";
  if (HasWindow(s, "Error")) {
    s.Screenshot("numeric-refused");
    s.Key("Return");
    s.Settle();
  }
  const Image typed = s.Screenshot("numeric-typed");
  // Row 0's type cell no longer reads like the blank row's "Character".
  int typeDiffers = 0;
  for (int y = 0; y < kRowHeight - 2; ++y)
    for (int x = kTypeLeft + 1; x < kTypeRight - 14; ++x) {
      auto p = typed.At(x, RowY(0) - 8 + y), q = typed.At(x, RowY(1) - 8 + y);
      if (Ink(p.r, p.g, p.b) != Ink(q.r, q.g, q.b)) ++typeDiffers;
    }
  EXPECT_GT(typeDiffers, 20) << "row 0's type is still Character";
  // Leaving the page: no refusal, the map comes.
  s.Click(kMapTab.x, kMapTab.y);
  s.Settle();
  EXPECT_FALSE(HasWindow(s, "Error")) << "the page would not let the user go";
  const Image map = s.Screenshot("numeric-left");
  EXPECT_GT(map.Count(300, 400, 400, 200, White), 70000) << "the map page is not shown";

  const std::string path = s.Home() + "/numeric.ztm";
  SaveAs(s, path);
  EXPECT_NE(journey::ReadFile(path).find("Amount"), std::string::npos);
  CloseAndOpen(s, path);
  OpenProcessTable(s);
  const Image reopened = s.Screenshot("numeric-reopened");
  // The row reads as typed: Numeric, 5 (the name cell is the current one
  // now, so only the other cells are compared).
  EXPECT_LT(Differences(typed, reopened, kTypeLeft + 1, RowY(0) - 8, kTypeRight - kTypeLeft - 2, 16),
            10)
      << "type cell (compare numeric-typed.png and numeric-reopened.png in " << s.Dir() << ")";
  EXPECT_LT(Differences(typed, reopened, kValueLeft + 1, RowY(0) - 8, 120, 16), 10)
      << "value cell";
  EXPECT_GT(reopened.Count(kValueLeft + 1, RowY(0) - 8, 120, 16, Ink), 5) << "no value shown";
}

// The Type cell's drop-down, opened with Enter, is as high as its row, and
// stays so after a choice.
TEST(DataJourney, TheTypeEditorKeepsTheRowsHeight) {
  Session s;
  OpenProcessTable(s);
  TypeNewName(s, "Amount");
  s.Key("Right");
  s.Key("Return");
  s.Settle();
  const Image open = s.Screenshot("type-editor-open");
  // How far the editor reaches: the run of non-white pixels down from the
  // middle of its row, at a column inside it (about half a row when it
  // keeps the row's height).
  auto height = [](const Image& img) {
    int h = 0;
    const int x = kTypeLeft + 4;
    for (int y = RowY(0); y < kGridTop + 300; ++y) {
      auto p = img.At(x, y);
      if (White(p.r, p.g, p.b)) break;
      ++h;
    }
    return h;
  };
  // Below the blank row the list is empty: white, unless the editor hangs
  // down over it.
  const int belowTop = RowY(2) + kRowHeight;
  EXPECT_EQ(open.Count(kTypeLeft, belowTop, kTypeRight - kTypeLeft, 60,
                       [](int r, int g, int b) { return !White(r, g, b); }),
            0)
      << "the editor reaches below the rows (" << height(open) << " pixels below its row's middle)";
  EXPECT_LE(height(open), kRowHeight / 2 + 1);
  s.Key("Down");
  s.Settle();
  s.Key("Return");
  s.Settle();
  const Image after = s.Screenshot("type-editor-again");
  EXPECT_EQ(after.Count(kTypeLeft, belowTop, kTypeRight - kTypeLeft, 60,
                        [](int r, int g, int b) { return !White(r, g, b); }),
            0)
      << "the editor grew after Enter (" << height(after) << " pixels below its row's middle)";
}

// A form field specification made on the Fields page is listed by its
// tree, also after save and reopen.
TEST(DataJourney, TheFieldsTreeListsANewSpecification) {
  Session s;
  OpenProcessTable(s);
  TypeNewName(s, "Amount");
  s.Click(kFieldsTab.x, kFieldsTab.y);
  s.Settle();
  const Image empty = s.Screenshot("fields-first");
  // The tree shows the process at least.
  EXPECT_GT(empty.Count(10, 78, 200, 16, [](int r, int g, int b) { return !White(r, g, b); }), 50)
      << "the Fields tree is empty";
  s.Click(kFieldsNew.x, kFieldsNew.y);
  ASSERT_TRUE(s.WaitForWindow("New Form Field Specification")) << s.Log();
  s.Settle();
  s.Key("Return");  // the Base form, chosen first
  ASSERT_TRUE(s.WaitForWindow("Form Field Attribute Specification")) << s.Log();
  s.Settle();
  const journey::Rect dialog = s.WindowRect("Form Field Attribute Specification");
  s.Click(dialog.x + kShowAllInDialog.x, dialog.y + kShowAllInDialog.y);
  s.Settle();
  s.Click(dialog.x + kOkInDialog.x, dialog.y + kOkInDialog.y);
  ASSERT_TRUE(s.WaitWindowGone("Form Field Attribute Specification")) << s.Log();
  s.Settle();
  const Image listed = s.Screenshot("fields-listed");
  // The second line of the tree: "Base" under the process.
  auto secondLine = [](const Image& img) {
    return img.Count(30, 96, 180, 16, [](int r, int g, int b) { return !White(r, g, b); });
  };
  EXPECT_GT(secondLine(listed), 50) << "the tree does not list the Base form's specification";

  const std::string path = s.Home() + "/fields.ztm";
  SaveAs(s, path);
  CloseAndOpen(s, path);
  s.Click(kFieldsTab.x, kFieldsTab.y);
  s.Settle();
  const Image reopened = s.Screenshot("fields-reopened");
  EXPECT_GT(secondLine(reopened), 50) << "the reopened map's tree does not list it";
}

// The Data and Protocol pages' lists show every header whole.
TEST(DataJourney, TheDataAndProtocolListsShowWholeHeaders) {
  Session s;
  OpenProcessTable(s);
  const Image data = s.Screenshot("data-page");
  ExpectWholeHeaders(data, kGridTop + kHeaderHeight / 2, kGridLeft, 1200, 5, "Data");
  s.Click(kProtocolTab.x, kProtocolTab.y);
  s.Settle(800);
  const Image protocol = s.Screenshot("protocol-page");
  ExpectWholeHeaders(protocol, kProtocolHeaderY, 246, 1200, 2, "Protocol");
}
