// The printed-text writer on a recording context and on the PDF printer,
// with a printer settings double that writes down what it is asked.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "foundation/TTY.h"
#include "foundation/VFont.h"
#include "foundation/VPort.h"
#include "platform/DC.h"
#include "platform/Printer.h"

namespace {

using Log = std::vector<std::string>;

// Stands in for the printer settings the writer asks about its page. The margins and the header
// and footer heights are constants, and the page size comes from the constructor. The calls that
// do something are written to the log in order, while the plain getters are left out, so a test
// can compare a whole sequence without depending on how often the writer asks for a size. The port
// is not owned and must outlive this object.
class FakePrinter : public PagePrinter {
public:
    FakePrinter(VPort* port, int32_t width, int32_t height, int32_t scale = 1)
        : m_port(port), m_width(width), m_height(height), m_scale(scale) {}
    VPort* GetPort() override { return m_port; }
    void GetMarginPixels(int32_t* left, int32_t* right, int32_t* top,
                         int32_t* bottom) const override {
        *left = kLeft;
        *right = kRight;
        *top = kTop;
        *bottom = kBottom;
    }
    void GetPageSizePixels(int32_t* width, int32_t* height) const override {
        *width = m_width;
        *height = m_height;
    }
    // The log takes the size before the scaling, so a 10-point font at scale 3 is logged as "scale
    // 10" and leaves here at 30. At the default scale of 1 the font keeps its size, which lets
    // Page measure characters with a font of its own and still predict where the writer puts its
    // text.
    void ScaleFont(VFont* font) override {
        log.push_back("scale " + std::to_string(font->GetSize()));
        font->SetSize(font->GetSize() * m_scale);
    }
    // The returned height is what the writer keeps as its header height and adds above the text. A
    // null context gets a text of its own, so the comparison of the constructor's log fails if the
    // header is asked for with nothing to draw on.
    int32_t PrintHeader(pf::DC* dc) override {
        log.push_back(dc != nullptr ? "header" : "header without context");
        return kHeader;
    }
    int32_t PrintFooter(pf::DC*) override {
        log.push_back("footer");
        return kFooter;
    }
    void DrawPageFrame(int32_t page, int32_t header, int32_t footer) override {
        log.push_back("frame " + std::to_string(page) + " " + std::to_string(header) + " " +
                      std::to_string(footer));
    }
    void ComputeMarginPixels() override { log.push_back("margins"); }

    static constexpr int32_t kLeft = 30, kRight = 20, kTop = 12, kBottom = 8;
    // The four margins and these two heights are all different, so that a swapped pair gives a
    // wrong coordinate instead of passing by chance. Together header, footer, top and bottom take
    // 25 + 15 + 12 + 8 = 60 pixels, and a page of 10 lines is therefore 60 + 10h pixels high.
    static constexpr int32_t kHeader = 25, kFooter = 15;
    // Everything that stands between the top of a page and its text, and
    // below it.
    static constexpr int32_t kFixed = kHeader + kFooter + kTop + kBottom;
    Log log;

private:
    VPort* m_port;
    int32_t m_width;
    int32_t m_height;
    int32_t m_scale;
};

class FakeProgress : public PrintProgress {
public:
    void SetPage(int32_t page) override { pages.push_back(page); }
    std::vector<int32_t> pages;
};

struct Text {
    int32_t x, y;
    std::string text;
};

// The texts drawn on the recording context, in order.
std::vector<Text> Texts(const pf::DC& dc) {
    std::vector<Text> out;
    // Records of other kinds, such as pens and lines, are passed over, so the counts in the tests
    // are counts of drawn text pieces. For a text record the first two arguments are the position.
    for (const pf::MetaRecord& r : dc.Records())
        if (r.op == pf::MetaOp::kTextOut) out.push_back({r.args[0], r.args[1], r.text});
    return out;
}

// A writer on a recording context whose text area is `columns` characters
// wide and `lines` lines high (the 10-point font measures every character
// alike: its widest one).
struct Page {
    explicit Page(int32_t columns, int32_t lines = 40) {
        dc = pf::DC::CreateMetafile();
        port = std::make_unique<VPort>(dc.get());
        port->Open();
        {
            // The port only borrows the font it is given. Setting it back to null before the block
            // ends keeps it from holding a pointer to this local font once that is destroyed.
            VFont font("Arial", 10);
            port->SetFont(&font);
            port->GetTextSize("a", &cw, &h);
            port->SetFont(nullptr);
        }
        // The fixed parts are added to the wanted text area: 40 columns give 30 + 20 + 40cw pixels
        // of width. This needs cw and h, so the measuring has to come first.
        printer = std::make_unique<FakePrinter>(
            port.get(), FakePrinter::kLeft + FakePrinter::kRight + columns * cw,
            FakePrinter::kFixed + lines * h);
        // The writer comes last, because its constructor already scales its font and asks the
        // printer for the header and footer, and so needs the port open and the printer in place.
        tty = std::make_unique<TTY>(printer.get(), &progress);
    }
    // The writer goes first, since its font is the one selected in the port, and the port is
    // closed while its context still exists. The remaining members are then destroyed in reverse
    // order of declaration: the printer before the port it points to, and the port before the
    // context.
    ~Page() {
        tty.reset();
        port->Close();
    }
    // Where a text of the writer's line n at x lands.
    int32_t X(int32_t x) const { return FakePrinter::kLeft + x; }
    int32_t Y(int32_t line) const { return FakePrinter::kHeader + FakePrinter::kTop + line * h; }

    std::unique_ptr<pf::DC> dc;
    std::unique_ptr<VPort> port;
    std::unique_ptr<FakePrinter> printer;
    FakeProgress progress;
    std::unique_ptr<TTY> tty;
    int32_t cw = 0;
    int32_t h = 0;
};

TEST(TTY, TheConstructorScalesItsFontAndKeepsTheHeaderAndFooterHeights) {
    Page page(40);
    // Without these two checks a failed measurement would go unnoticed: with a width and height of
    // 0, expected positions that are multiples of them would all collapse to the same point.
    ASSERT_GT(page.cw, 0);
    ASSERT_GT(page.h, 0);
    // The comparison is of the whole log, so it also says what the constructor does not do: it
    // draws no page frame and has no margins computed.
    EXPECT_EQ(page.printer->log, (Log{"scale 10", "header", "footer"}));
    EXPECT_EQ(page.tty->GetFont()->GetFaceName(), "Arial");
    EXPECT_EQ(page.port->GetFont(), page.tty->GetFont());
    EXPECT_EQ(page.tty->GetHeaderHeight(), FakePrinter::kHeader);
    EXPECT_EQ(page.tty->GetFooterHeight(), FakePrinter::kFooter);
    EXPECT_EQ(page.tty->GetPage(), 1);
    EXPECT_EQ(page.tty->GetX(), 0);
    EXPECT_EQ(page.tty->GetY(), 0);
}

TEST(TTY, TabStops) {
    // A tab moves x up to the next multiple of its stop width and leaves it alone when it is
    // already on one. The width is 15 characters for Tab, 4n for TabBy and 2n for TabByPair. So
    // TabBy(3) has stops every 12 characters: 24 stays, and 25 goes to 36. With n = 0 the stop
    // width would be zero, and x must stay at 5.
    struct Case {
        const char* name;
        int32_t startChars;  // x before, in characters
        char tab;            // 't' Tab, 'b' TabBy / TabToColumn, 'p' TabByPair / TabTo
        int32_t n;
        int32_t endChars;
    } cases[] = {
        {"Tab from 0 to the first stop", 0, 't', 0, 15},
        {"Tab inside the first stop", 3, 't', 0, 15},
        {"Tab on the second stop stays", 30, 't', 0, 30},
        {"Tab past the second stop", 31, 't', 0, 45},
        {"TabBy from 0", 0, 'b', 1, 4},
        {"TabBy 3 on its second stop stays", 24, 'b', 3, 24},
        {"TabBy 3 past it", 25, 'b', 3, 36},
        {"TabByPair from 0", 0, 'p', 1, 2},
        {"TabByPair 2 inside", 5, 'p', 2, 8},
        {"TabByPair 0 has no stop", 5, 'p', 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs a second time under the other name of the same movement, TabToColumn for
        // TabBy and TabTo for TabByPair, which must end at the same x. Tab has one name, so its
        // cases simply run twice.
        for (bool viewNames : {false, true}) {
            Page page(200);
            // The starting position is reached by writing that many characters, since a write
            // without the new-line flag moves x on by the width of its text. The 200-column page
            // is wide enough that no case comes near a wrap.
            if (c.startChars > 0) page.tty->Write(std::string(c.startChars, 'x').c_str(), false);
            ASSERT_EQ(page.tty->GetX(), c.startChars * page.cw);
            switch (c.tab) {
                case 't':
                    page.tty->Tab();
                    break;
                case 'b':
                    viewNames ? page.tty->TabToColumn(c.n) : page.tty->TabBy(c.n);
                    break;
                default:
                    viewNames ? page.tty->TabTo(c.n) : page.tty->TabByPair(c.n);
                    break;
            }
            EXPECT_EQ(page.tty->GetX(), c.endChars * page.cw);
        }
    }
}

TEST(TTY, AFittingTextIsDrawnAtOnceAndMovesXOnByItsWidth) {
    Page page(40);
    page.tty->TabBy(1);
    // Without the new-line flag the answer is the width written. With it, as the last write of
    // this test shows, the answer is the line height instead. TabBy(1) left x at 4 characters, so
    // "Name" ends at 8, and that is where "Yes" has to be drawn.
    EXPECT_EQ(page.tty->Write("Name", false), 4 * page.cw);
    EXPECT_EQ(page.tty->GetX(), 8 * page.cw);
    EXPECT_EQ(page.tty->WriteText("Yes", 0, 0, false, 0), 3 * page.cw);
    auto texts = Texts(*page.dc);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Name");
    EXPECT_EQ(texts[0].x, page.X(4 * page.cw));
    EXPECT_EQ(texts[0].y, page.Y(0));
    EXPECT_EQ(texts[1].x, page.X(8 * page.cw));
    // With the new-line flag the line ends and x goes back to the margin.
    EXPECT_EQ(page.tty->Write("end", true), page.h);
    EXPECT_EQ(page.tty->GetX(), 0);
    EXPECT_EQ(page.tty->GetY(), page.h);
}

TEST(TTY, ALongSentenceWrapsAtItsLastSpaceAndContinuesAtTheSameX) {
    Page page(20);
    page.tty->TabBy(1);  // 16 characters are left on the line
    // "The quick brown " with its trailing space is 4 + 6 + 6 = 16 characters and fills the rest
    // of the line exactly. The remaining "fox jumps over" has 14 and fits on the next line, which
    // again starts at 4 characters and not at the margin.
    page.tty->Write("The quick brown fox jumps over", false);
    auto texts = Texts(*page.dc);
    ASSERT_EQ(texts.size(), 2u);
    // "The quick brown fox" does not fit in 16; the space stays on the line.
    EXPECT_EQ(texts[0].text, "The quick brown ");
    EXPECT_EQ(texts[1].text, "fox jumps over");
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(texts[i].x, page.X(4 * page.cw)) << i;
        EXPECT_EQ(texts[i].y, page.Y(i)) << i;
    }
}

TEST(TTY, AWordLongerThanTheLineIsBrokenAfterTheLastCharacterThatFits) {
    struct Case {
        const char* name;
        int32_t tabs;  // TabBy(tabs) before: 4 characters each
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"a long word",
         0,
         std::string(25, 'w'),
         {std::string(10, 'w'), std::string(10, 'w'), std::string(5, 'w')}},
        {"a leading space is no break",
         0,
         " " + std::string(12, 'w'),
         {" " + std::string(9, 'w'), std::string(3, 'w')}},
        {"after a short word",
         0,
         "ab " + std::string(12, 'w'),
         {"ab ", std::string(10, 'w'), std::string(2, 'w')}},
    };
    // On a line of 10 characters, 25 letters give pieces of 10, 10 and 5. Breaking at a leading
    // space would leave a line holding nothing but that space, so " " and 12 letters are cut after
    // 10 characters, leaving 3. After "ab " the break at the space is taken first, and the long
    // word is cut only on the line of its own.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(c.tabs > 0 ? 12 : 10);
        if (c.tabs > 0) page.tty->TabBy(c.tabs);
        page.tty->Write(c.text.c_str(), false);
        auto texts = Texts(*page.dc);
        // This has to stop the test on a mismatch, because the loop below indexes the expected
        // lines by the number of drawn ones.
        ASSERT_EQ(texts.size(), c.lines.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.lines[i]) << i;
            EXPECT_EQ(texts[i].x, page.X(c.tabs * 4 * page.cw)) << i;
            EXPECT_EQ(texts[i].y, page.Y(static_cast<int32_t>(i))) << i;
        }
    }
}

TEST(TTY, ATextAtOrPastTheRightMarginGoesOnAtTheLeftMarginOfTheNextLine) {
    struct Case {
        const char* name;
        int32_t tabs;  // TabBy(tabs) on a 12-character line: 4 characters each
        std::string text;
        std::vector<std::string> lines;  // from the next line on, at the left margin
    } cases[] = {
        {"at the margin", 3, "abc", {"abc"}},
        {"past the margin", 4, "abc", {"abc"}},
        {"a sentence", 3, "The quick brown fox", {"The quick ", "brown fox"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Page page(12);
        // Three tabs put x at 12, exactly on the right margin of this page, and four put it at 16,
        // beyond it. No character fits there, so the usual rule of continuing at the same x is
        // given up: the text starts one line lower at x 0, which is why line i is expected at Y(i
        // + 1).
        page.tty->TabBy(c.tabs);
        page.tty->Write(c.text.c_str(), false);
        auto texts = Texts(*page.dc);
        ASSERT_EQ(texts.size(), c.lines.size());
        for (size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].text, c.lines[i]) << i;
            EXPECT_EQ(texts[i].x, page.X(0)) << i;
            EXPECT_EQ(texts[i].y, page.Y(static_cast<int32_t>(i) + 1)) << i;
        }
    }
}

TEST(TTY, LinesOfOneWriteStartWhereTheFirstStarted) {
    Page page(40);
    page.tty->TabByPair(3);
    // TabByPair(3) leaves x at 6 characters, and the two later lines have to return there instead
    // of going to the left margin.
    page.tty->Write("first line\r\nsecond\r\nthird", false);
    auto texts = Texts(*page.dc);
    ASSERT_EQ(texts.size(), 3u);
    const char* expected[] = {"first line", "second", "third"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(texts[i].text, expected[i]);
        EXPECT_EQ(texts[i].x, page.X(6 * page.cw));
        EXPECT_EQ(texts[i].y, page.Y(i));
    }
    // A bare line feed keeps the last character of its line.
    Page bare(40);
    // A carriage return and line feed take two characters off the end of a line, a line feed alone
    // only one. Dropping two here as well would draw "a" in place of "ab".
    bare.tty->Write("ab\ncd", false);
    auto bareTexts = Texts(*bare.dc);
    ASSERT_EQ(bareTexts.size(), 2u);
    EXPECT_EQ(bareTexts[0].text, "ab");
}

TEST(TTY, NewLineStartsANewPageWhenFewerThanThreeLinesFit) {
    Page page(40, 10);
    // After seven new lines y is 7h, and three more lines end at 10h, which the 10-line page just
    // holds. The eighth new line would reach 8h, and 8h + 3h = 11h passes the footer, so the page
    // turns there.
    for (int i = 1; i <= 7; ++i) {
        page.tty->NewLine();
        EXPECT_EQ(page.tty->GetPage(), 1) << i;
        EXPECT_EQ(page.tty->GetY(), i * page.h);
    }
    // Drops what the constructor logged, so the comparison below shows only the page change: the
    // frame of page 1 is drawn under its own number before the margins are computed anew.
    page.printer->log.clear();
    page.tty->NewLine();  // y 8h: 3 more lines would pass the footer
    EXPECT_EQ(page.tty->GetPage(), 2);
    EXPECT_EQ(page.tty->GetY(), 0);
    EXPECT_EQ(page.printer->log, (Log{"frame 1 25 15", "margins"}));
    // The frame's two rules: under the header and over the footer.
    std::vector<std::vector<int32_t>> lines;
    for (const pf::MetaRecord& r : page.dc->Records())
        if (r.op == pf::MetaOp::kMoveTo || r.op == pf::MetaOp::kLineTo) lines.push_back(r.args);
    const int32_t right = FakePrinter::kLeft + 40 * page.cw;
    // The height adds up to 60 + 10h - 8 - 15 = 37 + 10h, the same as Y(10): the lower rule lies
    // exactly where an eleventh line would start.
    const int32_t overFooter =
        FakePrinter::kFixed + 10 * page.h - FakePrinter::kBottom - FakePrinter::kFooter;
    EXPECT_EQ(lines, (std::vector<std::vector<int32_t>>{{FakePrinter::kLeft, page.Y(0)},
                                                        {right, page.Y(0)},
                                                        {FakePrinter::kLeft, overFooter},
                                                        {right, overFooter}}));
    // The next page is in text mapping with black text, and the font is the
    // writer's again.
    EXPECT_EQ(page.dc->GetMapMode(), pf::mm::kText);
    EXPECT_EQ(page.dc->GetTextColor(), pf::Rgb(0, 0, 0));
    EXPECT_EQ(page.port->GetFont(), page.tty->GetFont());
}

TEST(TTY, APageBreakInsideAWriteKeepsTheLinesX) {
    Page page(40, 10);
    for (int i = 0; i < 7; ++i) page.tty->NewLine();
    page.tty->TabBy(2);
    // The line after "x" is the eighth: fewer than three lines would fit
    // below it, so "y" starts page 2, at the same x as "x".
    page.tty->Write("x\r\ny\r\nz", false);
    EXPECT_EQ(page.tty->GetPage(), 2);
    auto texts = Texts(*page.dc);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].y, page.Y(7));
    for (int i = 1; i < 3; ++i) {
        EXPECT_EQ(texts[i].x, page.X(8 * page.cw)) << i;
        EXPECT_EQ(texts[i].y, page.Y(i - 1)) << i;
    }
}

TEST(TTY, TheAbortDialogShowsThePageBeingWritten) {
    Page page(40, 10);
    page.tty->Write("one", true);
    page.tty->Write("two", true);
    // Two writes on the same page report its number once. The later list shows one more number for
    // each page that gets text, whether it was reached through EndPage(false) or NewPage(false).
    EXPECT_EQ(page.progress.pages, (std::vector<int32_t>{1}));
    page.tty->EndPage(false);
    page.tty->Write("three", true);
    page.tty->NewPage(false);
    page.tty->Write("four", false);
    EXPECT_EQ(page.progress.pages, (std::vector<int32_t>{1, 2, 3}));
    page.tty->EndPage(true);
    // EndPage(true) counts the page on to 4 all the same. That no page 4 was begun shows in the
    // log, which ends with the frame and not with the "margins" that follow it when another page
    // starts.
    EXPECT_EQ(page.tty->GetPage(), 4);
    // The last page starts no other.
    EXPECT_EQ(page.printer->log.back(), "frame 3 25 15");
}

TEST(TTY, RuleDrawsAGreyLineAtTheLineTopThenEndsTheLine) {
    Page page(40);
    page.tty->Write("above", true);
    // Marks where the rule's own records begin, so that what was drawn for "above" is not taken
    // for part of it.
    const size_t from = page.dc->Records().size();
    page.tty->Rule();
    EXPECT_EQ(page.tty->GetY(), 2 * page.h);
    EXPECT_EQ(page.tty->GetX(), 0);
    bool grey = false;
    std::vector<std::vector<int32_t>> lines;
    for (size_t i = from; i < page.dc->Records().size(); ++i) {
        const pf::MetaRecord& r = page.dc->Records()[i];
        // Pens count only until the first line record. The pen selected afterwards, when the port
        // goes back to its default, would otherwise overwrite the answer for the pen the rule was
        // drawn with.
        if (r.op == pf::MetaOp::kSelectPen && lines.empty())
            grey = r.args[0] == pf::ps::kSolid && r.args[1] == 1 &&
                   r.args[2] == static_cast<int32_t>(pf::Rgb(127, 127, 127));
        if (r.op == pf::MetaOp::kMoveTo || r.op == pf::MetaOp::kLineTo) lines.push_back(r.args);
    }
    EXPECT_TRUE(grey);
    EXPECT_EQ(lines,
              (std::vector<std::vector<int32_t>>{{FakePrinter::kLeft, page.Y(1)},
                                                 {FakePrinter::kLeft + 40 * page.cw, page.Y(1)}}));
    // The port is back on its default pen, so text is drawn as before.
    EXPECT_EQ(page.port->GetPen(), page.port->GetDefaultPen());
}

TEST(TTY, AWriterMadeByNameHasNothingToDrawOn) {
    // Creating the writer by its class name gives it neither a printer nor a progress display. The
    // calls below must then do nothing and answer 0, even the write with the new-line flag, which
    // on a page would answer the line height. The unique pointer owns the object, and the cast
    // pointer only borrows it.
    std::unique_ptr<VObject> made(pf::CreateObject<VObject>("TTY"));
    auto* tty = dynamic_cast<TTY*>(made.get());
    ASSERT_NE(tty, nullptr);
    EXPECT_EQ(tty->Write("text\r\nmore", true), 0);
    tty->Tab();
    tty->Rule();
    EXPECT_EQ(tty->NewPage(true), 0);
    EXPECT_EQ(tty->GetX(), 0);
}

// Gives back what the command writes to its standard output, or an empty text if it cannot be
// started. The exit status is not passed on, so a failing command shows up only through the
// missing output. The line goes through the shell, so callers must quote their paths.
std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

TEST(TTY, APdfPrintedThroughTheWriterHoldsItsText) {
    if (std::system("which pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "no pdftotext";
    const std::string path = testing::TempDir() + "quarvin_tty.pdf";
    // Removes a PDF left by an earlier run, so that the text found at the end can only come from
    // this one.
    std::remove(path.c_str());
    pf::PrinterSettings settings;
    settings.outputFile = path;
    auto dc = pf::DC::CreatePrinter(settings);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(dc->StartDoc("Protocol"), 0);
    dc->SetMapMode(pf::mm::kText);
    {
        // The port, printer double and writer live in a block of their own, so they are gone
        // before EndDoc finishes the document they draw into.
        VPort port(dc.get());
        ASSERT_TRUE(port.Open());
        // The print scale of a 300 dpi page against the 96 dpi screen.
        FakePrinter printer(&port, dc->GetDeviceCaps(pf::caps::kHorzRes),
                            dc->GetDeviceCaps(pf::caps::kVertRes), 3);
        FakeProgress progress;
        TTY tty(&printer, &progress);
        tty.Write("Acts of the workflow", true);
        tty.Rule();
        const char* rows[][2] = {{"Request", "Yes"}, {"Promise", "No"}, {"Declare", "Yes"}};
        // Each row puts its first text at the 4-character stop and its second at the 24-character
        // stop, and the new-line flag on the second text ends the row.
        for (const auto& row : rows) {
            tty.TabToColumn(1);
            tty.Write(row[0], false);
            tty.TabToColumn(6);
            tty.Write(row[1], true);
        }
        tty.Write(
            "A long remark that runs on past the right margin of the page and so is "
            "wrapped at its last space onto the next line, indented like the first.",
            true);
        // EndPage(false) goes on to a second page, and EndPage(true) after the next write closes
        // that one without opening a third. This is what makes the printed page count exactly 2.
        tty.EndPage(false);
        tty.Write("Second page", true);
        tty.EndPage(true);
        EXPECT_EQ(progress.pages, (std::vector<int32_t>{1, 2}));
        port.Close();
    }
    ASSERT_GT(dc->EndDoc(), 0);
    EXPECT_EQ(dc->PagesPrinted(), 2);
    const std::string text = RunCommand("pdftotext -layout '" + path + "' -");
    EXPECT_NE(text.find("Acts of the workflow"), std::string::npos) << text;
    EXPECT_NE(text.find("Promise"), std::string::npos) << text;
    // The phrase must stand unbroken in the extracted text, so this also fails if the wrap falls
    // inside the end of the remark.
    EXPECT_NE(text.find("indented like the first."), std::string::npos) << text;
    EXPECT_NE(text.find("Second page"), std::string::npos) << text;
    EXPECT_NE(text.find('\f'), std::string::npos);  // two pages
    // Keep the picture of the first page for a look.
    if (const char* keep = std::getenv("QUARVIN_KEEP_PICTURES")) {
        // The PDF is left in place beside the picture when the variable is set; the other branch
        // is the one that deletes it.
        RunCommand("pdftoppm -png -r 50 -f 1 -l 1 '" + path + "' '" + std::string(keep) + "/tty'");
    } else {
        std::remove(path.c_str());
    }
}

}  // namespace
