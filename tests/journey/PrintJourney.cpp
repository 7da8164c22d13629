// Printing on a fresh account, as a new user meets it: File Print to the
// PDF printer asks where the file goes and says where it went, the red
// link of the map prints red; Print Report writes the report; Print
// Preview is there at start and shows the map's lines; a Generate that
// fails brings up the list of errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/journey/Journey.h"

namespace fs = std::filesystem;
using journey::Image;
using journey::Session;

namespace {

// Where the menus and their items stand in the main window (at 0,0).
constexpr int kFileMenuX = 36, kMenuY = 8;
constexpr int kProcessMenuX = 248;
constexpr int kPrintPreviewItemY = 195;
constexpr int kPrintReportItemX = 290, kPrintReportItemY = 119;

// The prepared map: two decisions joined by a red link, the process named
// "Orders".
std::string RedLinkMap(Session& s) {
  const std::string map = s.Home() + "/redlink.ztm";
  fs::copy_file(journey::DataDir() + "/redlink.ztm", map, fs::copy_options::overwrite_existing);
  return map;
}

bool HasTitle(Session& s, const std::string& title) {
  for (const std::string& t : s.WindowTitles())
    if (t == title) return true;
  return false;
}

// Waits for a window titled exactly so (the message boxes carry the bare
// program title, which the main window's title starts with).
bool WaitForExactTitle(Session& s, const std::string& title, int timeoutMs = 8000) {
  for (int waited = 0; waited < timeoutMs; waited += 200) {
    if (HasTitle(s, title)) return true;
    s.Settle(200);
  }
  return false;
}

// Answers the PDF printer's save dialog by typing the file's full path.
void AnswerPrintToFile(Session& s, const std::string& pdf) {
  s.Key("ctrl+a");
  s.Type(pdf);
  s.Key("Return");
}

bool Reddish(int r, int g, int b) { return r > 170 && g < 120 && b < 120; }

// How many clearly red pixels the PDF's first page has at 50 dpi.
int RedPixelsOfPdf(Session& s, const std::string& pdf) {
  const std::string png = s.Dir() + "/printed";
  journey::RunTool("pdftoppm -r 50 -f 1 -l 1 -png '" + pdf + "' '" + png + "'");
  std::string page;
  for (const auto& e : fs::directory_iterator(s.Dir()))
    if (e.path().filename().string().rfind("printed", 0) == 0 && e.path().extension() == ".png")
      page = e.path().string();
  if (page.empty()) return 0;
  // Everything not near pure red goes black, the red white: the mean
  // brightness counts the red pixels.
  const std::string out = journey::RunTool("convert '" + page +
                                           "' -fuzz 35% -fill black +opaque red -fill white "
                                           "-opaque red -format '%[fx:round(mean*w*h)]' info:");
  return std::atoi(out.c_str());
}

}  // namespace

TEST(PrintJourney, FilePrintAsksForTheFileAndTheRedLinkPrintsRed) {
  Session s;
  const std::string map = RedLinkMap(s);
  s.Kill();
  s.Start({map});
  ASSERT_FALSE(fs::exists(s.Home() + "/Documents")) << "a fresh account has no Documents";
  s.Key("ctrl+p");
  ASSERT_TRUE(s.WaitForWindow("Print")) << s.Log();
  s.Settle();
  s.Key("Return");
  // The PDF printer asks where its file goes.
  ASSERT_TRUE(s.WaitForWindow("Print to File")) << "no save dialog for the PDF file\n" << s.Log();
  s.Settle();
  s.Screenshot("print-to-file");
  const std::string pdf = s.Home() + "/printed map.pdf";
  AnswerPrintToFile(s, pdf);
  // And says where it went.
  ASSERT_TRUE(WaitForExactTitle(s, "Zantiro Process Quarvin")) << "nothing told where the file went";
  s.Screenshot("told");
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(pdf)) << s.Log();
  s.Settle(500);
  const std::string text = journey::RunTool("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Orders"), std::string::npos) << text;
  EXPECT_NE(text.find("Primary Workflow"), std::string::npos) << text;
  EXPECT_NE(text.find("redlink.ztm"), std::string::npos) << text;
  EXPECT_GT(RedPixelsOfPdf(s, pdf), 40) << "the red link printed in another colour";
  EXPECT_FALSE(fs::exists(s.Home() + "/Documents/Quarvin.pdf"));
}

TEST(PrintJourney, PrintReportWritesTheReport) {
  Session s;
  const std::string map = RedLinkMap(s);
  s.Kill();
  s.Start({map});
  s.Click(kProcessMenuX, kMenuY);
  s.Settle();
  s.Click(kPrintReportItemX, kPrintReportItemY);
  ASSERT_TRUE(s.WaitForWindow("Print Report")) << s.Log();
  s.Settle();
  s.Key("Return");
  ASSERT_TRUE(s.WaitForWindow("Print to File")) << "no save dialog for the report's file\n"
                                                 << s.Log();
  s.Settle();
  const std::string pdf = s.Home() + "/report.pdf";
  AnswerPrintToFile(s, pdf);
  ASSERT_TRUE(WaitForExactTitle(s, "Zantiro Process Quarvin")) << "the report was not printed\n"
                                                        << s.Log();
  s.Screenshot("report-told");
  s.Key("Return");
  ASSERT_TRUE(journey::WaitForFile(pdf));
  s.Settle(500);
  const std::string text = journey::RunTool("pdftotext '" + pdf + "' -");
  EXPECT_NE(text.find("Orders"), std::string::npos) << text;
  EXPECT_EQ(text.find("could not be opened"), std::string::npos) << text;
}

TEST(PrintJourney, PrintPreviewIsThereAtStartAndShowsTheLinkLine) {
  Session s;
  const std::string map = RedLinkMap(s);
  s.Kill();
  s.Start({map});
  s.Click(kFileMenuX, kMenuY);
  s.Settle();
  s.Screenshot("file-menu");
  s.Click(90, kPrintPreviewItemY);
  ASSERT_TRUE(s.WaitForWindow("Print Preview")) << "Print Preview is greyed at start";
  s.Settle(800);
  const journey::Rect r = s.WindowRect("Print Preview");
  Image shot = s.Screenshot("preview");
  ASSERT_GT(r.w, 200);
  // The red pixels of the preview's page: the link's line, not only its
  // arrowhead.
  const int red = shot.Count(r.x, r.y + 40, r.w, r.h - 40, Reddish);
  EXPECT_GT(red, 150) << "the preview shows no link line";
  s.Key("Escape");
}

TEST(PrintJourney, AFailingGenerateShowsTheErrorList) {
  Session s;
  const std::string map = RedLinkMap(s);
  s.Kill();
  s.Start({map});
  s.Key("F9");
  ASSERT_TRUE(s.WaitForWindow("Error")) << s.Log();
  s.Screenshot("generate-failed");
  s.Key("Return");
  EXPECT_TRUE(s.WaitForWindow("Consistency Errors")) << "the errors were not listed";
  s.Screenshot("generate-errors");
  s.Key("Escape");
}
