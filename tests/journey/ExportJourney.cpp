// Exporting a map as a picture and what the map shows at its edges, as a
// user does it: shapes placed with the mouse, the sheets and options
// answered with clicks and keys, File > Export Map with the save dialog
// answered, and the files read back by libwmf's wmf2svg and by the
// enhanced format's own record layout; screenshots of a loop at the map's
// left edge and of a loop with a link label beside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/journey/Journey.h"

using journey::Session;

namespace {

// Where the map page's controls sit in the program's first window.
constexpr int kWorkflowTool[] = {20, 115};
constexpr int kConditionalTool[] = {45, 115};
constexpr int kLinkTool[] = {20, 139};
constexpr int kTextTool[] = {31, 189};
// The map's first workflow, an icon, and the middle of its right side.
constexpr int kPrimary[] = {467, 276};
constexpr int kPrimaryRight[] = {486, 276};
// The map's left edge on the screen: its first column of white.
constexpr int kMapLeft = 68;

bool Navy(int r, int g, int b) {
  return b > 90 && r < 60 && g < 60;
}
bool Black(int r, int g, int b) {
  return r < 90 && g < 90 && b < 90;
}

void Place(Session& s, const int tool[2], int x, int y) {
  s.Click(tool[0], tool[1]);
  s.Settle(200);
  s.Click(x, y);
  s.Settle();
}

void DragSlowly(Session& s, int x1, int y1, int x2, int y2) {
  s.Drag(x1, y1, x2, y2);
  s.Settle();
}

// The workflow at (x, y) shown in its phased form, through its Styles page.
void MakePhased(Session& s, int x, int y) {
  s.Click(x, y, 3);
  s.Settle();
  s.Key("s");
  ASSERT_TRUE(s.WaitForWindow("Workflow Definition")) << s.Log();
  s.Settle();
  const journey::Rect r = s.WindowRect("Workflow Definition");
  s.Click(r.x + 147, r.y + 51);  // Style: "Phase&d"
  s.Settle(200);
  s.Click(r.x + 207, r.y + 343);  // OK
  ASSERT_TRUE(s.WaitWindowGone("Workflow Definition")) << s.Log();
  s.Settle();
}

// View > Display Options: cycle times per quadrant and in total, applied
// to the shapes on the map.
void ShowCycleTimes(Session& s) {
  s.Click(112, 8);
  s.Settle();
  s.Click(100, 78);
  ASSERT_TRUE(s.WaitForWindow("Display Options")) << s.Log();
  s.Settle();
  const journey::Rect r = s.WindowRect("Display Options");
  s.Click(r.x + 70, r.y + 186);  // the "Cycle Times" row
  s.Settle(200);
  s.Click(r.x + 244, r.y + 149);  // its value "Both"
  s.Settle(200);
  s.Click(r.x + 34, r.y + 248);  // "Apply Settings To Current Components"
  s.Settle(200);
  s.Click(r.x + 192, r.y + 285);  // OK
  ASSERT_TRUE(s.WaitWindowGone("Display Options")) << s.Log();
  s.Settle();
}

void ExportAs(Session& s, const std::string& path) {
  s.Key("alt+f");
  s.Settle(200);
  s.Key("e");
  ASSERT_TRUE(s.WaitForWindow("Export Business Process Map")) << s.Log();
  s.Settle();
  s.Type(path);
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(path)) << s.Log();
  ASSERT_TRUE(s.WaitWindowGone("Export Business Process Map"));
  s.Settle();
}

int Occurrences(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The polygon elements of an SVG with at least that many points.
int PolygonsOfAtLeast(const std::string& svg, int points) {
  int n = 0;
  for (size_t at = svg.find("<polygon"); at != std::string::npos;
       at = svg.find("<polygon", at + 1)) {
    const size_t open = svg.find("points=\"", at);
    const size_t close = open == std::string::npos ? open : svg.find('"', open + 8);
    if (close == std::string::npos) break;
    const std::string list = svg.substr(open + 8, close - open - 8);
    if (std::count(list.begin(), list.end(), ',') >= points) ++n;
  }
  return n;
}

uint32_t U32(const std::string& b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

// The bounding box of the pixels that pass the test in a rectangle.
journey::Rect BoxOf(const journey::Image& img, const journey::Rect& in,
                    bool (*test)(int, int, int)) {
  int l = in.x + in.w, t = in.y + in.h, r = in.x - 1, b = in.y - 1;
  for (int y = in.y; y < in.y + in.h; ++y)
    for (int x = in.x; x < in.x + in.w; ++x) {
      const auto p = img.At(x, y);
      if (!test(p.r, p.g, p.b)) continue;
      l = std::min(l, x);
      t = std::min(t, y);
      r = std::max(r, x);
      b = std::max(b, y);
    }
  return journey::Rect{l, t, r - l + 1, b - t + 1};
}

}  // namespace

// A workflow in its phased form, the map's first workflow as an icon, a
// conditional, a text and a link, exported through the menu once as a
// Windows metafile and once as an enhanced one: every shape is in both.
TEST(Export, EveryShapeIsReadBackFromTheWmfAndTheEmf) {
  Session s;
  Place(s, kWorkflowTool, 300, 520);
  MakePhased(s, 300, 520);
  Place(s, kConditionalTool, 720, 420);
  Place(s, kTextTool, 720, 600);
  ASSERT_TRUE(s.WaitForWindow("Annotated Text")) << s.Log();
  s.Type("Invoice");
  s.Key("Return");
  ASSERT_TRUE(s.WaitWindowGone("Annotated Text"));
  s.Settle();
  // A link from the first workflow's right side to the conditional's left.
  s.Click(kLinkTool[0], kLinkTool[1]);
  s.Settle(200);
  DragSlowly(s, kPrimaryRight[0], kPrimaryRight[1], 707, 420);
  s.Click(900, 680);
  s.Settle();
  auto shot = s.Screenshot("every-shape");
  // The link runs between the icon and the conditional.
  EXPECT_GT(shot.Count(500, 270, 200, 160, Black), 60);

  const std::string wmf = s.Home() + "/map.wmf";
  const std::string emf = s.Home() + "/map.emf";
  ExportAs(s, wmf);
  ExportAs(s, emf);

  // The Windows metafile through a reader no one here wrote.
  const std::string svg = s.Dir() + "/map.svg";
  int status = -1;
  const std::string errors =
      journey::RunTool("wmf2svg -o '" + svg + "' '" + wmf + "' 2>&1", &status);
  ASSERT_EQ(status, 0) << errors;
  const std::string picture = journey::ReadFile(svg);
  for (const char* words : {"Primary Workflow", "Workflow #1", "Invoice"})
    EXPECT_NE(picture.find(words), std::string::npos) << words;
  EXPECT_EQ(PolygonsOfAtLeast(picture, 100), 4) << "the four phase bands of the loop";
  EXPECT_GE(Occurrences(picture, "<image"), 2) << "the first workflow's icon, the conditional";
  // A line a reader turns into a polyline element gets SVG's default black
  // fill: the link must come as single lines.
  EXPECT_EQ(Occurrences(picture, "<polyline"), 0);
  EXPECT_GE(Occurrences(picture, "<line "), 1) << "the link";

  // The enhanced metafile, record by record.
  const std::string bytes = journey::ReadFile(emf);
  ASSERT_GT(bytes.size(), 108u);
  ASSERT_EQ(U32(bytes, 0), 1u);
  ASSERT_EQ(U32(bytes, 40), 0x464D4520u);
  int depth = 0, saves = 0, bands = 0, lines = 0, texts = 0;
  bool sound = true;
  for (size_t at = 0; at + 8 <= bytes.size();) {
    const uint32_t type = U32(bytes, at), size = U32(bytes, at + 4);
    if (size < 8 || size % 4 != 0 || at + size > bytes.size()) {
      sound = false;
      break;
    }
    if (type == 33) {  // EMR_SAVEDC
      ++saves;
      ++depth;
    } else if (type == 34) {  // EMR_RESTOREDC: counted back, so negative
      const auto relative = static_cast<int32_t>(U32(bytes, at + 8));
      EXPECT_LT(relative, 0);
      depth += relative;
    } else if (type == 86 && U32(bytes, at + 24) >= 100) {  // EMR_POLYGON16
      ++bands;
    } else if (type == 54) {  // EMR_LINETO
      ++lines;
    } else if (type == 84) {  // EMR_EXTTEXTOUTW
      ++texts;
    } else if (type == 14) {  // EMR_EOF
      break;
    }
    at += size;
  }
  EXPECT_TRUE(sound);
  EXPECT_GE(saves, 4);
  EXPECT_EQ(depth, 0) << "every save restored";
  EXPECT_EQ(bands, 4);
  EXPECT_GE(lines, 1);
  EXPECT_GE(texts, 3);
}

// A workflow placed at the map's left edge, then shown phased with its
// cycle times: the times beside its left quadrants are drawn whole, not cut
// by the edge (":0:0").
TEST(Export, ATimesTextAtTheLeftEdgeIsShownWhole) {
  Session s;
  Place(s, kWorkflowTool, 100, 440);
  MakePhased(s, 100, 440);
  ShowCycleTimes(s);
  s.Click(900, 680);
  s.Settle();
  auto shot = s.Screenshot("times-at-the-left-edge");
  const journey::Rect band{kMapLeft, 330, 400, 220};
  const journey::Rect drawn = BoxOf(shot, band, Navy);
  ASSERT_GT(drawn.w, 60) << "the loop and its times are drawn";
  EXPECT_GT(drawn.x, kMapLeft + 1) << "the times begin inside the map (see " << s.Dir() << ")";
  EXPECT_EQ(shot.Count(kMapLeft, 330, 3, 220, Navy), 0);
}

// The map's first workflow with a link leaving its right side, then shown
// phased: the link's label ("Performance") stands beside the end, outside
// the loop, not across its arrows.
TEST(Export, ALinkLabelStaysBesideItsLoop) {
  Session s;
  Place(s, kWorkflowTool, 720, 520);
  s.Click(kLinkTool[0], kLinkTool[1]);
  s.Settle(200);
  DragSlowly(s, kPrimaryRight[0], kPrimaryRight[1], 700, 520);
  MakePhased(s, kPrimary[0], kPrimary[1]);
  s.Click(900, 680);
  s.Settle();
  auto shot = s.Screenshot("loop-with-its-labels");
  const journey::Rect loop = BoxOf(shot, journey::Rect{300, 180, 360, 200}, Navy);
  ASSERT_GT(loop.w, 60) << "the phased loop is drawn";
  // Inside the loop's bands (their box, 4 in from each side) there is no
  // text: the label's black letters lie outside.
  const journey::Rect inside{loop.x + 4, loop.y + 4, loop.w - 8, loop.h - 8};
  EXPECT_LT(shot.Count(inside.x, inside.y, inside.w, inside.h, Black), 15)
      << "a label over the loop (see " << s.Dir() << ")";
  // The label is there, right of the loop.
  EXPECT_GT(shot.Count(loop.x + loop.w, loop.y - 20, 120, loop.h + 20, Black), 40);
}
