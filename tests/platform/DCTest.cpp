// Pixels drawn by the device context on fixed-size images.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "platform/DC.h"
#include "platform/Surface.h"

namespace {

using pf::Rgb;

// Draws through pf::DC, mostly onto small in-memory images, and checks the pixels read back, the
// mapping arithmetic, the saved state, the blit codes, the text measures and the recorded calls. A
// drawing test makes its own context, selects pens, brushes or modes into it, draws, and compares
// the result with counts, sampled pixels or a picture worked out in the test itself. Nothing
// passes from one test to the next but these colour constants and the helpers below. Settings on a
// context stay until changed, so the order of calls inside a test matters: the map mode comes
// before the extents, and the objects and modes before the drawing.
constexpr pf::ColorRef kWhite = Rgb(255, 255, 255);
constexpr pf::ColorRef kBlack = Rgb(0, 0, 0);
constexpr pf::ColorRef kRed = Rgb(255, 0, 0);
constexpr pf::ColorRef kBlue = Rgb(0, 0, 255);

// Reads the pixels row by row, so pixel (x, y) is at index y * w + x; the sloped line test builds
// its expected picture in that same order. GetPixel takes logical coordinates, so a caller who
// wants device pixels must have the context in the text mode with its origins at zero.
std::vector<pf::ColorRef> Pixels(const pf::DC& dc, int w, int h) {
    std::vector<pf::ColorRef> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(dc.GetPixel(x, y));
    return v;
}

// The comparison adds 1 or 0 to the count. As the reading goes through Pixels, the same rule about
// the map mode holds here.
int CountColor(const pf::DC& dc, int w, int h, pf::ColorRef c) {
    int n = 0;
    for (pf::ColorRef p : Pixels(dc, w, h)) n += p == c;
    return n;
}

// A picture with some colour in it, so XOR has something to change.
void PaintBackground(pf::DC& dc) {
    // The two rectangles leave out their right and bottom edges, so they meet at x = 20 without
    // overlap and together cover a 40x40 image exactly. FillRect gets its brush as an argument,
    // and the brush selected in the context stays as it was.
    pf::Brush red(kRed), blue(kBlue);
    dc.FillRect(pf::Rect{0, 0, 20, 40}, &red);
    dc.FillRect(pf::Rect{20, 0, 40, 40}, &blue);
}

// The line covers x = 2 to 9, which is 8 pixels. The current position still moves to the end point
// that was not drawn, so a following LineTo would begin there and draw it.
TEST(DCPixels, LineLeavesOutItsEndPoint) {
    auto dc = pf::DC::CreateImage(20, 20);
    pf::Pen pen(pf::ps::kSolid, 0, kBlack);
    dc->SelectPen(&pen);
    dc->MoveTo(2, 5);
    EXPECT_TRUE(dc->LineTo(10, 5));
    EXPECT_EQ(dc->GetPixel(2, 5), kBlack);
    EXPECT_EQ(dc->GetPixel(9, 5), kBlack);
    EXPECT_EQ(dc->GetPixel(10, 5), kWhite);
    EXPECT_EQ(dc->GetCurrentPosition(), (pf::Point{10, 5}));
    EXPECT_EQ(CountColor(*dc, 20, 20, kBlack), 8);
}

TEST(DCPixels, AVeryLongLineIsStillDrawnWhereItCrossesTheImage) {
    auto dc = pf::DC::CreateImage(20, 20);
    pf::Pen pen(pf::ps::kSolid, 0, kBlack);
    dc->SelectPen(&pen);
    // The ends are 4000000000 apart, more than a 32-bit int holds, so the length has to be worked
    // out in a wider type. The line must also be cut to the image first, as a walk over billions
    // of pixels would take far too long. What remains is row 7, 20 pixels.
    dc->MoveTo(-2000000000, 7);
    dc->LineTo(2000000000, 7);
    EXPECT_EQ(CountColor(*dc, 20, 20, kBlack), 20);
}

// A patterned line that starts outside the picture lays its dots inside as
// the whole line lays them: every pixel from its start counts, seen or not.
// Transparent and opaque background, lines entering from the left, from
// above, and diagonally.
TEST(DCPixels, APatternedLineEnteringThePictureKeepsItsPatternFromItsStart) {
    struct Style {
        int style;
        std::vector<int> pattern;  // on, off, on, off ... pixels
    };
    // The runs of a pattern add up to its period: 6 pixels for the dots, 24 for the other three
    // styles.
    const Style styles[] = {{pf::ps::kDot, {3, 3}},
                            {pf::ps::kDash, {18, 6}},
                            {pf::ps::kDashDot, {9, 6, 3, 6}},
                            {pf::ps::kDashDotDot, {9, 3, 3, 3, 3, 3}}};
    // Finds the run that holds a pixel by taking the run lengths off its place in the period; runs
    // with an even index are ink. Pixel 40 of the dash-dot pattern is at 40 % 24 = 16; less 9 and
    // 6 that leaves 1, which falls in the third run, so it is on. The place must not be negative.
    auto isOn = [](const std::vector<int>& pattern, int along) {
        int period = 0;
        for (int v : pattern) period += v;
        int pos = along % period;
        for (size_t i = 0; i < pattern.size(); ++i) {
            if (pos < pattern[i]) return i % 2 == 0;
            pos -= pattern[i];
        }
        // Not reached, since the place is less than the sum of the runs; it is here so that every
        // path returns a value.
        return true;
    };
    struct Line {
        pf::Point from, to;
    };
    // The lines are horizontal, vertical or at exactly 45 degrees. The checking loop below steps
    // by one along each axis that changes and stops only on the exact end point, so a line of
    // another slope would never end it.
    const Line lines[] = {{{-7, 5}, {40, 5}},
                          {{-1000, 12}, {40, 12}},
                          {{9, -53}, {9, 40}},
                          {{-31, -31}, {40, 40}},
                          {{40, 3}, {-25, 3}}};
    for (const Style& style : styles) {
        for (const Line& line : lines) {
            for (const bool opaque : {false, true}) {
                SCOPED_TRACE("style " + std::to_string(style.style) + " from " +
                             std::to_string(line.from.x) + "," + std::to_string(line.from.y) +
                             (opaque ? " opaque" : ""));
                auto dc = pf::DC::CreateImage(32, 32);
                pf::Pen pen(style.style, 0, kBlack);
                dc->SelectPen(&pen);
                dc->SetBkColor(kRed);
                // The gaps of the pattern take the red background in the opaque mode and leave the
                // white image showing in the transparent one.
                dc->SetBkMode(opaque ? pf::kOpaque : pf::kTransparent);
                dc->MoveTo(line.from.x, line.from.y);
                dc->LineTo(line.to.x, line.to.y);
                const int dx = line.to.x > line.from.x ? 1 : (line.to.x < line.from.x ? -1 : 0);
                const int dy = line.to.y > line.from.y ? 1 : (line.to.y < line.from.y ? -1 : 0);
                int wrong = 0;
                // The count goes up for pixels outside the image too, which is the point of the
                // test. On the line from x = -7 the first visible pixel has count 7; in the dot
                // pattern that is place 1 of 6, so it must be black. The loop stops before
                // checking the end point, which a line leaves out.
                for (int along = 0;; ++along) {
                    const int x = line.from.x + dx * along, y = line.from.y + dy * along;
                    if (x == line.to.x && y == line.to.y) break;
                    if (x < 0 || y < 0 || x >= 32 || y >= 32) continue;
                    const pf::ColorRef expected =
                        isOn(style.pattern, along) ? kBlack : (opaque ? kRed : kWhite);
                    // Mismatches are all counted, but only the first three of a line are reported,
                    // to keep a failure readable.
                    if (dc->GetPixel(x, y) != expected && ++wrong <= 3)
                        ADD_FAILURE()
                            << "pixel " << x << "," << y << " " << along << " from the start";
                }
                EXPECT_EQ(wrong, 0);
            }
        }
    }
}

// A polyline that leaves the picture and comes back: the pixels it walked
// outside count for the pattern of those inside after them.
TEST(DCPixels, APatternedPolylineLeavingAndComingBackKeepsItsPattern) {
    // The path leaves on the right, comes back along row 20, leaves on the left and enters again
    // along row 27. It returns at (31, 20) after 295 + 15 + 269 = 579 pixels, and 579 % 24 = 3 is
    // inside the first dash, so that pixel is black.
    const pf::Point points[] = {{5, 5}, {300, 5}, {300, 20}, {-10, 20}, {-10, 27}, {28, 27}};
    for (const bool opaque : {false, true}) {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        auto dc = pf::DC::CreateImage(32, 32);
        pf::Pen pen(pf::ps::kDashDot, 0, kBlack);  // 9 on, 6 off, 3 on, 6 off
        dc->SelectPen(&pen);
        dc->SetBkColor(kRed);
        dc->SetBkMode(opaque ? pf::kOpaque : pf::kTransparent);
        ASSERT_TRUE(dc->Polyline(points, 6));
        // The count is set once for the whole polyline and not again for a segment, because the
        // pattern runs on through the corners.
        int along = 0, wrong = 0, seen = 0;
        for (size_t i = 0; i + 1 < std::size(points); ++i) {
            const pf::Point a = points[i], b = points[i + 1];
            const int dx = b.x > a.x ? 1 : (b.x < a.x ? -1 : 0);
            const int dy = b.y > a.y ? 1 : (b.y < a.y ? -1 : 0);
            // A segment leaves out its end point, which the next one starts with, so a corner
            // counts once in the pattern. The step again needs segments along an axis or at 45
            // degrees.
            for (pf::Point p = a; p != b; p = pf::Point{p.x + dx, p.y + dy}, ++along) {
                if (p.x < 0 || p.y < 0 || p.x >= 32 || p.y >= 32) continue;
                const int pos = along % 24;
                const bool on = pos < 9 || (pos >= 15 && pos < 18);
                ++seen;
                if (dc->GetPixel(p.x, p.y) != (on ? kBlack : (opaque ? kRed : kWhite)) &&
                    ++wrong <= 3)
                    ADD_FAILURE() << "pixel " << p.x << "," << p.y << " " << along
                                  << " from the start";
            }
        }
        EXPECT_EQ(wrong, 0);
        // Guards against a check that looked at nothing: the three visible stretches hold 27 + 32
        // + 28 = 87 pixels.
        EXPECT_GT(seen, 80);
    }
}

// Sloped lines from far outside the picture, through it or past it: every
// pixel and its place in the pattern as a walk of the whole line from its
// start lays them (the walk: one step along the longer way at each pixel,
// the other way when the error says). Random lines, and lines of small
// slopes entering at every offset, where the error falls on its halves.
TEST(DCPixels, SlopedPatternedLinesFromFarOutsideLayThePixelsOfTheWholeWalk) {
    std::vector<std::pair<pf::Point, pf::Point>> lines;
    // A fixed seed gives the same lines on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps around by definition.
    uint32_t seed = 12345;
    // Gives a number from -range to range, both included, which is why the remainder is taken by 2
    // * range + 1. The lowest 8 bits are dropped because the low bits of such a generator repeat
    // after a short cycle.
    auto next = [&](int range) {
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 8) % static_cast<uint32_t>(2 * range + 1)) - range;
    };
    for (int i = 0; i < 400; ++i) {
        // A quarter of the lines stay near the image, a quarter go up to 300 away and half up to
        // 3000. Dividing the end point's coordinates varies the slopes further. The braces
        // evaluate their elements from left to right, so the numbers are handed out in a fixed
        // order.
        const int range = i % 4 == 0 ? 40 : (i % 4 == 1 ? 300 : 3000);
        const pf::Point from{next(range), next(range)};
        lines.push_back({from, pf::Point{next(range) / (i % 3 + 1), next(range) / (i % 2 + 1)}});
    }
    const pf::Point slopes[] = {{2, 1}, {3, 1}, {3, 2}, {4, 3}, {5, 2},
                                {1, 2}, {1, 3}, {2, 3}, {3, 4}, {2, 5}};
    for (const pf::Point& slope : slopes) {
        for (int back = 1; back <= 40; ++back) {
            // The start lies a whole number of slope steps before (3, 29), so the ideal line
            // passes through that pixel of the image. Going from 1 to 40 steps back changes both
            // how far outside the line begins and where its pattern stands on entering.
            const pf::Point from{3 - back * slope.x, 29 - back * slope.y};
            lines.push_back({from, pf::Point{from.x + 70 * slope.x, from.y + 70 * slope.y}});
            // The same backwards, leaving the picture up and to the left.
            lines.push_back({pf::Point{from.x + 70 * slope.x, from.y + 70 * slope.y}, from});
        }
    }
    int drawnSomewhere = 0, wrongLines = 0;
    for (const auto& [from, to] : lines) {
        auto dc = pf::DC::CreateImage(32, 32);
        pf::Pen pen(pf::ps::kDashDot, 0, kBlack);  // 9 on, 6 off, 3 on, 6 off
        dc->SelectPen(&pen);
        dc->SetBkColor(kRed);
        dc->SetBkMode(pf::kOpaque);
        dc->MoveTo(from.x, from.y);
        dc->LineTo(to.x, to.y);
        std::vector<pf::ColorRef> expected(32 * 32, kWhite);
        // The walk is done in 64 bits; with x and y of that type, the differences below are too.
        int64_t x = from.x, y = from.y;
        // The error method needs dx positive and dy negative: err starts as their sum, and a step
        // along an axis adds the other axis's length to it with its sign.
        const int64_t dx = std::llabs(to.x - x), dy = -std::llabs(to.y - y);
        const int64_t sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
        int64_t err = dx + dy;
        // Pixels outside the image are walked as well, so their count and the error carry on into
        // the visible part. The end point is left out, and a line whose two ends are equal leaves
        // the expected picture white.
        for (int along = 0; x != to.x || y != to.y; ++along) {
            if (x >= 0 && y >= 0 && x < 32 && y < 32) {
                const int pos = along % 24;
                const bool on = pos < 9 || (pos >= 15 && pos < 18);
                expected[static_cast<size_t>(y * 32 + x)] = on ? kBlack : kRed;
            }
            // Both tests use the value from before the step, so one pass can move along both axes.
            // From (0, 0) to (2, 1), dx = 2, dy = -1 and err = 1: e2 = 2 passes both tests and the
            // walk goes to (1, 1). Backwards, the tie leads from (2, 1) to (1, 0) instead. This is
            // why the lines are tried in both directions, and why changing <= to < would give
            // other pixels.
            const int64_t e2 = 2 * err;
            if (e2 >= dy) {
                err += dy;
                x += sx;
            }
            if (e2 <= dx) {
                err += dx;
                y += sy;
            }
        }
        // The whole picture is compared, so ink beside the line counts as wrong too. Only the
        // first five bad lines are named.
        if (Pixels(*dc, 32, 32) != expected && ++wrongLines <= 5)
            ADD_FAILURE() << "line " << from.x << "," << from.y << " to " << to.x << "," << to.y;
        if (CountColor(*dc, 32, 32, kBlack) > 0) ++drawnSomewhere;
    }
    EXPECT_EQ(wrongLines, 0);
    // Many random lines miss the image and match a white picture trivially; this makes sure that
    // enough of them really left black pixels.
    EXPECT_GT(drawnSomewhere, 400);
}

// With a black pen this mode inverts what it touches. A pixel where shapes cross may be inverted
// several times in one pass, but the second pass repeats those same inversions, so the total is
// even and the picture returns.
TEST(DCPixels, NotXorFeedbackDrawnTwiceLeavesThePixelsAsTheyWere) {
    auto dc = pf::DC::CreateImage(40, 40);
    PaintBackground(*dc);
    const auto before = Pixels(*dc, 40, 40);
    pf::Pen pen(pf::ps::kSolid, 0, kBlack);
    dc->SelectPen(&pen);
    // Without a brush the rectangle is an outline only, so the test stays with pen drawing.
    dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kNullBrush));
    // The call answers the mode that was set before, which also shows that a new context starts
    // with plain copying.
    EXPECT_EQ(dc->SetROP2(pf::rop2::kNotXorPen), pf::rop2::kCopyPen);
    const pf::Point outline[] = {{3, 3}, {30, 8}, {25, 33}, {5, 20}, {3, 3}};
    for (int pass = 0; pass < 2; ++pass) {
        dc->MoveTo(1, 38);
        dc->LineTo(38, 1);
        dc->Polyline(outline, 5);
        dc->Rectangle(8, 8, 30, 30);
        // The first pass has to change something; otherwise drawing nothing at all would pass the
        // test.
        if (pass == 0) {
            EXPECT_NE(Pixels(*dc, 40, 40), before);
        }
    }
    EXPECT_EQ(Pixels(*dc, 40, 40), before);
}

// Black xor red is red, and its inverse is (0, 255, 255). The other mode inverts the destination
// without using the pen, so over red it must come to the same colour.
TEST(DCPixels, NotXorWithBlackPenInvertsAndNotInverts) {
    auto dc = pf::DC::CreateImage(10, 10);
    pf::Brush red(kRed);
    dc->FillRect(pf::Rect{0, 0, 10, 10}, &red);
    pf::Pen black(pf::ps::kSolid, 0, kBlack);
    dc->SelectPen(&black);
    dc->SetROP2(pf::rop2::kNotXorPen);
    dc->MoveTo(0, 2);
    dc->LineTo(10, 2);
    EXPECT_EQ(dc->GetPixel(4, 2), Rgb(0, 255, 255));  // not (black xor red)
    dc->SetROP2(pf::rop2::kNot);
    dc->MoveTo(0, 4);
    dc->LineTo(10, 4);
    EXPECT_EQ(dc->GetPixel(4, 4), Rgb(0, 255, 255));
    EXPECT_EQ(dc->GetPixel(4, 5), kRed);
}

TEST(DCPixels, HatchedAndSolidXorFillsTwiceLeaveThePixelsAsTheyWere) {
    auto dc = pf::DC::CreateImage(40, 40);
    PaintBackground(*dc);
    const auto before = Pixels(*dc, 40, 40);
    pf::Pen pen(pf::ps::kSolid, 0, kBlack);
    // In the opaque mode the gaps between the hatch lines are combined with the picture too, in
    // the background colour; in the transparent one they are left alone. Both ways must undo
    // themselves.
    pf::Brush hatch = pf::Brush::Hatched(pf::hs::kDiagCross, kBlue);
    pf::Brush solid(Rgb(10, 200, 30));
    dc->SelectPen(&pen);
    // Xor with a black pen changes no bit, so the outlines stay invisible and the differences seen
    // below come from the brushes.
    dc->SetROP2(pf::rop2::kXorPen);
    for (int mode : {pf::kOpaque, pf::kTransparent}) {
        dc->SetBkMode(mode);
        for (const pf::Brush* b : {&hatch, &solid}) {
            dc->SelectBrush(b);
            dc->Rectangle(4, 4, 30, 25);
            dc->Ellipse(10, 10, 38, 36);
            // FillRgn gets its brush as an argument but has to follow the drawing mode all the
            // same; a plain copy here would leave its colour behind after the second pass. The
            // region also overlaps the ellipse, so pixels filled twice in one pass are covered.
            dc->FillRgn(pf::Region::FromRect(0, 30, 40, 40), b);
            EXPECT_NE(Pixels(*dc, 40, 40), before);
            dc->Rectangle(4, 4, 30, 25);
            dc->Ellipse(10, 10, 38, 36);
            dc->FillRgn(pf::Region::FromRect(0, 30, 40, 40), b);
            EXPECT_EQ(Pixels(*dc, 40, 40), before) << mode;
        }
    }
}

TEST(DCPixels, ArcsRunCounterClockwiseFromStartToEnd) {
    auto dc = pf::DC::CreateImage(41, 41);
    pf::Pen pen(pf::ps::kSolid, 0, kBlack);
    dc->SelectPen(&pen);
    // From the east radial to the north one: the upper right quarter.
    dc->Arc(0, 0, 41, 41, 40, 20, 20, 0);
    // Counts black pixels in a box whose right and bottom edges are left out.
    auto dark = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += dc->GetPixel(x, y) == kBlack;
        return n;
    };
    // The box is centred on (20, 20). Run clockwise, the same two radials would give the other
    // three quarters, so the lower left count would no longer be zero. The upper left check stops
    // at 19 to leave room for the arc's end near x = 20.
    EXPECT_GT(dark(21, 0, 41, 20), 10);
    EXPECT_EQ(dark(0, 21, 20, 41), 0);
    EXPECT_EQ(dark(0, 0, 19, 19), 0);
    // A pie of the lower left quarter is filled with the brush.
    pf::Brush red(kRed);
    dc->SelectBrush(&red);
    // From the west radial to the south one, counter-clockwise, is the lower left quarter. The
    // second pixel checked below is the mirror image of the first on the right side and must stay
    // white.
    dc->Pie(0, 0, 41, 41, 0, 20, 20, 40);
    EXPECT_EQ(dc->GetPixel(10, 30), kRed);
    EXPECT_EQ(dc->GetPixel(30, 30), kWhite);
}

TEST(DCPixels, PatternXorBlockTwiceErasesItself) {
    auto dc = pf::DC::CreateImage(40, 40);
    PaintBackground(*dc);
    const auto before = Pixels(*dc, 40, 40);
    // The brush is (64, 64, 64) and the pixel checked is on red. In the red channel 64 xor 255 is
    // 191, inverted 64; in the others 64 xor 0 is 64, inverted 191.
    dc->SelectBrush(pf::Brush::GetStock(pf::Brush::kDkGrayBrush));
    dc->PatBlt(5, 5, 30, 4, pf::rop3::kNotXorPat);
    EXPECT_EQ(dc->GetPixel(10, 6), Rgb(64, 191, 191));
    dc->PatBlt(5, 5, 30, 4, pf::rop3::kNotXorPat);
    EXPECT_EQ(Pixels(*dc, 40, 40), before);
    // The copy code ignores what was there, so the brush colour shows as it is. Pixel (9, 9) is
    // the last one inside the block.
    dc->PatBlt(0, 0, 10, 10, pf::rop3::kPatCopy);
    EXPECT_EQ(dc->GetPixel(9, 9), Rgb(64, 64, 64));
}

TEST(DCPixels, FocusRectTwiceErasesItself) {
    auto dc = pf::DC::CreateImage(40, 40);
    PaintBackground(*dc);
    const auto before = Pixels(*dc, 40, 40);
    // No pen, brush or drawing mode is set here: the focus rectangle has to bring its own
    // reversible way of drawing.
    dc->DrawFocusRect(pf::Rect{5, 5, 35, 30});
    EXPECT_NE(Pixels(*dc, 40, 40), before);
    dc->DrawFocusRect(pf::Rect{5, 5, 35, 30});
    EXPECT_EQ(Pixels(*dc, 40, 40), before);
}

TEST(DCPixels, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
    auto dc = pf::DC::CreateImage(20, 20);
    pf::Pen pen(pf::ps::kSolid, 1, kBlack);
    pf::Brush brush(kRed);
    dc->SelectPen(&pen);
    dc->SelectBrush(&brush);
    dc->Rectangle(2, 2, 8, 6);
    EXPECT_EQ(dc->GetPixel(2, 2), kBlack);
    EXPECT_EQ(dc->GetPixel(7, 5), kBlack);  // right and bottom edges are the last inside
    EXPECT_EQ(dc->GetPixel(8, 5), kWhite);
    EXPECT_EQ(dc->GetPixel(7, 6), kWhite);
    EXPECT_EQ(dc->GetPixel(4, 3), kRed);
    // The rectangle covers 6x4 = 24 pixels. Its outline takes two rows of 6 and two columns of the
    // 2 rows between, 16 pixels, and the inside keeps 4x2 = 8 for the brush.
    EXPECT_EQ(CountColor(*dc, 20, 20, kBlack), 2 * 6 + 2 * 2);
    EXPECT_EQ(CountColor(*dc, 20, 20, kRed), 4 * 2);
}

// A horizontal hatch repeats after 8 rows, so a block of 8 rows holds one line and seven gaps. One
// column is enough to see this, as the lines run the full width.
TEST(DCPixels, HatchGapsTakeTheBackgroundColourOnlyWhenOpaque) {
    auto dc = pf::DC::CreateImage(16, 16);
    pf::Brush hatch = pf::Brush::Hatched(pf::hs::kHorizontal, kBlack);
    dc->SetBkColor(kRed);
    dc->SetBkMode(pf::kOpaque);
    dc->FillRect(pf::Rect{0, 0, 16, 8}, &hatch);
    int black = 0, red = 0;
    for (int y = 0; y < 8; ++y) {
        black += dc->GetPixel(3, y) == kBlack;
        red += dc->GetPixel(3, y) == kRed;
    }
    EXPECT_EQ(black, 1);
    EXPECT_EQ(red, 7);
    dc->SetBkMode(pf::kTransparent);
    // The second block uses rows not painted before, so white in its gaps means that the image was
    // left alone there.
    dc->FillRect(pf::Rect{0, 8, 16, 16}, &hatch);
    black = 0;
    int white = 0;
    for (int y = 8; y < 16; ++y) {
        black += dc->GetPixel(3, y) == kBlack;
        white += dc->GetPixel(3, y) == kWhite;
    }
    EXPECT_EQ(black, 1);
    EXPECT_EQ(white, 7);
}

TEST(DCPixels, FrameRgnPaintsABorderOfTheGivenWidth) {
    auto dc = pf::DC::CreateImage(30, 30);
    pf::Region r = pf::Region::FromRect(5, 5, 25, 20);
    pf::Brush blue(kBlue);
    // The border is 2 wide at the sides and 3 high at the top and bottom. The region is 20x15 =
    // 300 pixels and the part left open 16x9 = 144, which leaves 156 blue ones.
    dc->FrameRgn(r, &blue, 2, 3);
    EXPECT_EQ(dc->GetPixel(5, 10), kBlue);
    EXPECT_EQ(dc->GetPixel(6, 10), kBlue);
    EXPECT_EQ(dc->GetPixel(7, 10), kWhite);
    EXPECT_EQ(dc->GetPixel(10, 7), kBlue);
    EXPECT_EQ(dc->GetPixel(10, 8), kWhite);
    EXPECT_EQ(dc->GetPixel(24, 19), kBlue);
    EXPECT_EQ(dc->GetPixel(25, 19), kWhite);
    EXPECT_EQ(CountColor(*dc, 30, 30, kBlue), 20 * 15 - 16 * 9);
}

TEST(DCPixels, RegionsFillInvertAndClip) {
    auto dc = pf::DC::CreateImage(40, 40);
    pf::Region ellipse = pf::Region::FromEllipse(0, 0, 40, 40);
    pf::Brush red(kRed);
    dc->FillRgn(ellipse, &red);
    EXPECT_EQ(dc->GetPixel(20, 20), kRed);
    EXPECT_EQ(dc->GetPixel(0, 0), kWhite);
    // The corner lies outside the ellipse and is still white, so inverting turns it black.
    dc->InvertRgn(pf::Region::FromRect(0, 0, 10, 10));
    EXPECT_EQ(dc->GetPixel(0, 0), kBlack);
    // Clip to the left half: the fill of the whole picture stops there.
    pf::Region left = pf::Region::FromRect(0, 0, 20, 40);
    EXPECT_EQ(dc->SelectClipRgn(&left), pf::rgn::kSimpleRegion);
    pf::Brush blue(kBlue);
    dc->FillRect(pf::Rect{0, 0, 40, 40}, &blue);
    EXPECT_EQ(dc->GetPixel(19, 30), kBlue);
    EXPECT_EQ(dc->GetPixel(20, 30), kRed);
    pf::Rect box;
    dc->GetClipBox(box);
    EXPECT_EQ(box, (pf::Rect{0, 0, 20, 40}));
    EXPECT_FALSE(dc->RectVisible(pf::Rect{25, 0, 30, 5}));
    // A null region takes the clip away, and the clip box is the whole image again.
    dc->SelectClipRgn(nullptr);
    dc->GetClipBox(box);
    EXPECT_EQ(box, (pf::Rect{0, 0, 40, 40}));
}

TEST(DCPixels, PolygonFillsByTheAlternateRule) {
    auto dc = pf::DC::CreateImage(40, 40);
    // With no outline drawn, the pixels checked below show the fill alone.
    dc->SelectPen(pf::Pen::GetStock(pf::Pen::kNullPen));
    pf::Brush red(kRed);
    dc->SelectBrush(&red);
    // A five-pointed star: its centre is covered twice and stays empty.
    const pf::Point star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
    dc->Polygon(star, 5);
    EXPECT_EQ(dc->GetPixel(20, 20), kWhite);
    EXPECT_EQ(dc->GetPixel(20, 6), kRed);
}

// The map draws with window extent 10,10 and viewport extent zoom,zoom.
TEST(DCMapping, IsotropicZoomScalesUnitsToPixels) {
    struct Case {
        int zoom;
        int device;  // device x of logical 10
    } cases[] = {{10, 10}, {20, 20}, {5, 5}, {15, 15}, {1, 1}};
    for (const Case& c : cases) {
        auto dc = pf::DC::CreateImage(100, 100);
        dc->SetMapMode(pf::mm::kIsotropic);
        dc->SetWindowExt(10, 10);
        dc->SetViewportExt(c.zoom, c.zoom);
        // The map mode is set before the extents because the text mode ignores them. The device x
        // is 10 * zoom / 10, and the way back must give 10 again. Only x is checked: 7 does not
        // fall on a whole pixel at some zooms, for example 10.5 at zoom 15.
        pf::Point p{10, 7};
        dc->LPtoDP(&p, 1);
        EXPECT_EQ(p.x, c.device) << "zoom " << c.zoom;
        dc->DPtoLP(&p, 1);
        EXPECT_EQ(p.x, 10) << "zoom " << c.zoom;
    }
    // Zoom 20: a logical 10x10 square covers 20x20 pixels.
    auto dc = pf::DC::CreateImage(50, 50);
    dc->SetMapMode(pf::mm::kAnisotropic);
    dc->SetWindowExt(10, 10);
    dc->SetViewportExt(20, 20);
    pf::Brush red(kRed);
    dc->FillRect(pf::Rect{0, 0, 10, 10}, &red);
    EXPECT_EQ(dc->GetPixel(9, 9), kRed);  // logical units
    // GetPixel works in logical units, so the context goes back to the text mode before device
    // pixels are counted: 20x20 = 400.
    dc->SetMapMode(pf::mm::kText);
    EXPECT_EQ(CountColor(*dc, 50, 50, kRed), 400);
    EXPECT_EQ(dc->GetPixel(19, 19), kRed);
    EXPECT_EQ(dc->GetPixel(20, 19), kWhite);
}

TEST(DCMapping, IsotropicKeepsEqualScalesAndAnisotropicDoesNot) {
    auto dc = pf::DC::CreateImage(100, 100);
    dc->SetMapMode(pf::mm::kIsotropic);
    dc->SetWindowExt(100, 100);
    dc->SetViewportExt(200, 50);
    // The extents ask for scales of 2 across and 0.5 down. The isotropic mode takes the smaller
    // for both, so the viewport extent comes back as 50x50.
    EXPECT_EQ(dc->GetViewportExt(), (pf::Size{50, 50}));
    dc->SetMapMode(pf::mm::kAnisotropic);
    dc->SetWindowExt(100, 100);
    dc->SetViewportExt(200, 50);
    dc->SetWindowOrg(10, 10);
    dc->SetViewportOrg(5, 5);
    pf::Point p{20, 20};
    // The window origin is taken off, the rest is scaled and the viewport origin added: x is (20 -
    // 10) * 200 / 100 + 5 = 25 and y is (20 - 10) * 50 / 100 + 5 = 10.
    dc->LPtoDP(&p, 1);
    EXPECT_EQ(p, (pf::Point{25, 10}));
    // Extents are ignored in the text mode.
    dc->SetMapMode(pf::mm::kText);
    EXPECT_EQ(dc->SetWindowExt(5, 5), (pf::Size{1, 1}));
    p = pf::Point{20, 20};
    dc->LPtoDP(&p, 1);
    // The origins still count in the text mode, at a scale of one: 20 - 10 + 5 = 15.
    EXPECT_EQ(p, (pf::Point{15, 15}));
}

TEST(DCState, SelectAnswersThePreviousObjectAndRestoreDCBringsStateBack) {
    auto dc = pf::DC::CreateImage(10, 10);
    pf::Pen a(pf::ps::kSolid, 1, kRed), b(pf::ps::kDash, 1, kBlue);
    const pf::Pen* stock = dc->SelectPen(&a);
    EXPECT_EQ(stock, pf::Pen::GetStock(pf::Pen::kBlackPen));
    // The state is saved after the first pen was selected, so restoring must bring back that pen
    // and not the stock one.
    int level = dc->SaveDC();
    EXPECT_EQ(level, 1);
    EXPECT_EQ(dc->SelectPen(&b), &a);
    dc->SetTextColor(kRed);
    dc->SetMapMode(pf::mm::kAnisotropic);
    // -1 takes back the most recent save. It also uses it up, so the second call below has nothing
    // left to restore and answers false.
    EXPECT_TRUE(dc->RestoreDC(-1));
    EXPECT_EQ(dc->GetCurrentPen(), &a);
    EXPECT_EQ(dc->GetTextColor(), kBlack);
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kText);
    EXPECT_FALSE(dc->RestoreDC(-1));
}

// The pen is gone before the line is drawn, and the line must still be red. The context therefore
// has to keep what it draws with from the time of SelectPen and not reach through the pointer
// later.
TEST(DCState, APenDestroyedWhileSelectedIsNeverRead) {
    auto dc = pf::DC::CreateImage(10, 10);
    {
        pf::Pen pen(pf::ps::kSolid, 0, kRed);
        dc->SelectPen(&pen);
    }
    dc->MoveTo(0, 1);
    dc->LineTo(5, 1);
    EXPECT_EQ(dc->GetPixel(2, 1), kRed);
}

TEST(DCBlit, MaskAndPaintDrawATransparentPicture) {
    // A 4x1 picture whose light-grey pixels are meant to be transparent.
    pf::Bitmap picture(4, 1, false);
    const pf::ColorRef key = Rgb(192, 192, 192);
    picture.SetPixel(0, 0, kRed);
    picture.SetPixel(1, 0, key);
    picture.SetPixel(2, 0, kBlue);
    picture.SetPixel(3, 0, key);
    pf::Bitmap mask(4, 1, true);
    auto pic = pf::DC::CreateMemory();
    auto msk = pf::DC::CreateMemory();
    pic->SelectBitmap(&picture);
    msk->SelectBitmap(&mask);
    // When a colour picture is copied to a monochrome bitmap, pixels equal to the source context's
    // background colour become white and the rest black. Setting the key colour here makes the
    // mask white exactly where the picture is to be transparent.
    pic->SetBkColor(key);
    msk->BitBlt(0, 0, 4, 1, pic.get(), 0, 0, pf::rop3::kSrcCopy);
    EXPECT_EQ(mask.GetPixel(1, 0), kWhite);
    EXPECT_EQ(mask.GetPixel(0, 0), kBlack);
    // The picture's transparent pixels become black for the paint step.
    pic->SetBkColor(kWhite);
    pic->SetTextColor(kBlack);
    // The white pixels of the mask clear the picture to black, and the black ones leave it as it
    // is.
    pic->BitBlt(0, 0, 4, 1, msk.get(), 0, 0, 0x00220326);  // destination and not source
    EXPECT_EQ(picture.GetPixel(1, 0), kBlack);
    EXPECT_EQ(picture.GetPixel(2, 0), kBlue);

    auto screen = pf::DC::CreateImage(4, 1, Rgb(0, 255, 0));
    screen->SetBkColor(kWhite);
    screen->SetTextColor(kBlack);
    // The order matters. The mask first keeps the green screen under transparent pixels and clears
    // the rest to black; then the picture is or-ed in. Pixel 0 goes from green to black to red,
    // while pixel 1 stays green because the picture is black there. Painting first would mix red
    // with the green.
    screen->BitBlt(0, 0, 4, 1, msk.get(), 0, 0, pf::rop3::kSrcAnd);
    screen->BitBlt(0, 0, 4, 1, pic.get(), 0, 0, pf::rop3::kSrcPaint);
    EXPECT_EQ(screen->GetPixel(0, 0), kRed);
    EXPECT_EQ(screen->GetPixel(1, 0), Rgb(0, 255, 0));
    EXPECT_EQ(screen->GetPixel(2, 0), kBlue);
    EXPECT_EQ(screen->GetPixel(3, 0), Rgb(0, 255, 0));
}

TEST(DCBlit, Rop3CodesCombineSourceAndDestination) {
    struct Case {
        uint32_t rop;
        pf::ColorRef expected;  // source red onto a grey destination
    } cases[] = {
        {pf::rop3::kSrcCopy, Rgb(255, 0, 0)},       {pf::rop3::kSrcAnd, Rgb(128, 0, 0)},
        {pf::rop3::kSrcPaint, Rgb(255, 128, 128)},  {pf::rop3::kSrcInvert, Rgb(127, 128, 128)},
        {pf::rop3::kNotSrcCopy, Rgb(0, 255, 255)},  {pf::rop3::kMergePaint, Rgb(128, 255, 255)},
        {pf::rop3::kNotXorSrc, Rgb(128, 127, 127)}, {pf::rop3::kDstInvert, Rgb(127, 127, 127)},
    };
    pf::Bitmap src(2, 2, false);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) src.SetPixel(x, y, kRed);
    auto mem = pf::DC::CreateMemory();
    mem->SelectBitmap(&src);
    for (const Case& c : cases) {
        // A fresh grey destination for each code keeps one result from feeding the next. Pixel (0,
        // 0) lies outside the blit at (1, 1) and must stay grey.
        auto dst = pf::DC::CreateImage(4, 4, Rgb(128, 128, 128));
        dst->BitBlt(1, 1, 2, 2, mem.get(), 0, 0, c.rop);
        EXPECT_EQ(dst->GetPixel(1, 1), c.expected) << std::hex << c.rop;
        EXPECT_EQ(dst->GetPixel(0, 0), Rgb(128, 128, 128)) << std::hex << c.rop;
    }
    // Stretching doubles each pixel.
    auto dst = pf::DC::CreateImage(8, 8);
    // The 2x2 source becomes 4x4, so (3, 3) is the last pixel painted and (4, 4) the first one
    // left white.
    dst->StretchBlt(0, 0, 4, 4, mem.get(), 0, 0, 2, 2, pf::rop3::kSrcCopy);
    EXPECT_EQ(dst->GetPixel(3, 3), kRed);
    EXPECT_EQ(dst->GetPixel(4, 4), kWhite);
}

// Every one of the 256 codes, on pixels of every bit pattern, gives each
// bit of the result from its truth table over pattern, source and
// destination; the blit lands where it was asked, inside the clip only.
TEST(DCBlit, EveryRop3CodeGivesItsTruthTableOnEveryBit) {
    constexpr int kW = 10, kH = 6;
    uint32_t seed = 12345;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return static_cast<uint8_t>(seed >> 16);
    };
    // The compiler may choose the order of the three calls. The test does not depend on it, since
    // the expected values come from the colours that were stored.
    const auto colour = [&next] { return Rgb(next(), next(), next()); };
    pf::Bitmap src(kW, kH, false);
    // Keeps the destination's first picture, row by row, to refill it for each code and to work
    // out the expected bits.
    std::vector<pf::ColorRef> before(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            src.SetPixel(x, y, colour());
            before[y * kW + x] = colour();
        }
    auto mem = pf::DC::CreateMemory();
    mem->SelectBitmap(&src);
    const pf::ColorRef brushColour = colour();
    pf::Brush brush(brushColour);
    struct Place {
        int x, y, w, h, sx, sy;
        // The whole picture, then a 5x3 part with different source and destination corners, so
        // that mixing up the two offsets shows, then the whole picture under a clip.
        bool clipped;
    } places[] = {
        {0, 0, kW, kH, 0, 0, false}, {1, 2, 5, 3, 3, 1, false}, {0, 0, kW, kH, 0, 0, true}};
    for (const Place& at : places) {
        for (uint32_t table = 0; table < 256; ++table) {
            auto dst = pf::DC::CreateImage(kW, kH);
            for (int y = 0; y < kH; ++y)
                for (int x = 0; x < kW; ++x) dst->SetPixel(x, y, before[y * kW + x]);
            dst->SelectBrush(&brush);
            // The clip comes after the refill, so that it cannot cut the background pixels off.
            if (at.clipped) dst->IntersectClipRect(2, 1, 7, 4);
            // The truth table is the third byte of the code. The low 16 bits are zero here, so the
            // blit has to work from the table alone.
            dst->BitBlt(at.x, at.y, at.w, at.h, mem.get(), at.sx, at.sy, table << 16);
            for (int y = 0; y < kH; ++y) {
                for (int x = 0; x < kW; ++x) {
                    const bool inside = x >= at.x && x < at.x + at.w && y >= at.y &&
                                        y < at.y + at.h &&
                                        (!at.clipped || (x >= 2 && x < 7 && y >= 1 && y < 4));
                    const pf::ColorRef d = before[y * kW + x];
                    pf::ColorRef expected = d;
                    if (inside) {
                        // Moves a destination pixel back to its source: in the second place (4, 3)
                        // comes from (4 - 1 + 3, 3 - 2 + 1) = (6, 2).
                        const pf::ColorRef s = src.GetPixel(x - at.x + at.sx, y - at.y + at.sy);
                        expected = 0;
                        for (int bit = 0; bit < 24; ++bit) {
                            // The three bits form an index from 0 to 7, with the pattern worth 4,
                            // the source 2 and the destination 1, and that bit of the table is the
                            // result. Table 0xCC has bits 2, 3, 6 and 7 set, the ones where the
                            // source bit is 1, so it copies the source.
                            const int k = (((brushColour >> bit) & 1) << 2) |
                                          (((s >> bit) & 1) << 1) | ((d >> bit) & 1);
                            expected |= ((table >> k) & 1u) << bit;
                        }
                    }
                    // An assertion ends the test at the first wrong pixel, as one bad code could
                    // otherwise report thousands.
                    ASSERT_EQ(dst->GetPixel(x, y), expected)
                        << "code " << std::hex << table << " at " << std::dec << x << "," << y
                        << " place " << (&at - places);
                }
            }
        }
    }
}

TEST(DCText, ExtentsMetricsAndFormattedText) {
    auto dc = pf::DC::CreateImage(200, 100);
    pf::LogFont lf;
    // A negative height asks for the size of the characters without the extra space of the line,
    // so the full line height measured below may come out somewhat larger than 13.
    lf.height = -13;
    lf.SetFace("Arial");
    pf::Font font(lf);
    EXPECT_EQ(font.DrawingFace(), "Liberation Sans");
    dc->SelectFont(&font);
    pf::TextMetrics tm;
    ASSERT_TRUE(dc->GetTextMetrics(tm));
    EXPECT_GE(tm.height, 13);
    EXPECT_LE(tm.height, 17);
    EXPECT_GT(tm.maxCharWidth, tm.aveCharWidth);
    pf::Size w = dc->GetTextExtent("W"), ww = dc->GetTextExtent("WW");
    EXPECT_EQ(ww.cx, 2 * w.cx);
    EXPECT_EQ(w.cy, tm.height);

    // The prefix character is not drawn and does not count.
    pf::Size file = dc->GetTextExtent("File");
    pf::Rect r{0, 0, 200, 20};
    // With this flag the text is only measured: the rectangle is changed to the size needed. That
    // is why it is set afresh before the next call.
    int h = dc->DrawText("&File", r, pf::dt::kCalcRect | pf::dt::kSingleLine);
    EXPECT_EQ(h, tm.height);
    EXPECT_EQ(r.right, file.cx);
    r = pf::Rect{0, 0, 200, 20};
    dc->DrawText("&&File", r, pf::dt::kCalcRect | pf::dt::kSingleLine);
    // GetTextExtent knows no prefixes and counts the ampersand it is given, whereas DrawText turns
    // the doubled one into one.
    EXPECT_EQ(r.right, dc->GetTextExtent("&File").cx);

    // Word breaks: a narrow rectangle takes two lines.
    pf::Rect narrow{0, 0, dc->GetTextExtent("alpha beta").cx - 1, 10};
    h = dc->DrawText("alpha beta", narrow, pf::dt::kCalcRect | pf::dt::kWordBreak);
    EXPECT_EQ(h, 2 * tm.height);
    EXPECT_EQ(narrow.bottom, 2 * tm.height);

    // A long text wraps quickly, into lines no wider than the rectangle.
    std::string words;
    for (int i = 0; i < 3000; ++i) words += "word ";
    pf::Rect column{0, 0, 120, 10};
    h = dc->DrawText(words, column, pf::dt::kCalcRect | pf::dt::kWordBreak);
    EXPECT_GT(h, 100 * tm.height);
    EXPECT_LE(column.right, 120);

    // Centred and right-aligned text lands where its width says.
    dc->SetBkMode(pf::kTransparent);
    pf::Rect box{0, 0, 200, 40};
    dc->DrawText("WW", box, pf::dt::kRight | pf::dt::kSingleLine | pf::dt::kVCenter);
    int leftmost = 200;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
            if (dc->GetPixel(x, y) != kWhite) leftmost = std::min(leftmost, x);
    // The text may begin at most one pixel left of its measured place. The upper bound also fails
    // if nothing was drawn, because leftmost then stays 200.
    EXPECT_GE(leftmost, 200 - ww.cx - 1);
    EXPECT_LT(leftmost, 200 - ww.cx / 2);
}

TEST(DCText, FontHeightFollowsTheMapping) {
    auto dc = pf::DC::CreateImage(100, 100);
    pf::LogFont lf;
    lf.height = -20;
    lf.SetFace("Times New Roman");
    pf::Font font(lf);
    EXPECT_EQ(font.DrawingFace(), "Liberation Serif");
    dc->SelectFont(&font);
    // Measured in the text mode first. With the zoom of 2 set below, the letters are made at twice
    // the size in pixels and the extent is divided back, so a small difference from rounding is
    // allowed.
    pf::Size plain = dc->GetTextExtent("WWWW");
    dc->SetMapMode(pf::mm::kIsotropic);
    dc->SetWindowExt(10, 10);
    dc->SetViewportExt(20, 20);
    pf::Size zoomed = dc->GetTextExtent("WWWW");
    // The same logical size, measured in logical units, within rounding.
    EXPECT_NEAR(zoomed.cx, plain.cx, 2);
    EXPECT_NEAR(zoomed.cy, plain.cy, 1);
}

TEST(DCText, ASingleLineIsMeasuredAsItsLinesWouldMeasureIt) {
    // A single line of its own text (no prefixes, no line ends) is measured
    // without making its lines; a "&&" with prefixes, or a "\r" the line
    // drops, takes the line-making way to the same text: both must agree
    // in every font, mapping, place and format.
    struct FontCase {
        const char* face;
        int32_t height;
        int32_t weight;
        uint8_t italic;
    };
    const FontCase fonts[] = {{"Arial", -11, 400, 0},
                              {"Arial", -11, 700, 0},
                              {"Times New Roman", -16, 400, 1},
                              {"Courier New", -13, 700, 1}};
    // Among these are an empty text, spaces at the ends, tabs, a text much wider than the
    // rectangle, bytes above 127 and an ampersand, cases where two ways of measuring could easily
    // differ.
    const char* texts[] = {"",
                           "W",
                           "Order",
                           " Send the invoice ",
                           "  ",
                           "a\tb\tc",
                           "iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii",
                           "Pneumonoultramicroscopicsilicovolcanoconiosis",
                           "\xc9t\xe9 \x80 \x93quoted\x94 na\xefve",
                           "R&D"};
    const uint32_t formats[] = {pf::dt::kSingleLine, pf::dt::kSingleLine | pf::dt::kCenter,
                                pf::dt::kSingleLine | pf::dt::kVCenter | pf::dt::kRight,
                                pf::dt::kSingleLine | pf::dt::kExpandTabs};
    struct Mapping {
        int mode;
        pf::Point windowOrg;
        pf::Size window, viewport;
    };
    const Mapping mappings[] = {{pf::mm::kText, {0, 0}, {1, 1}, {1, 1}},
                                {pf::mm::kText, {-37, 11}, {1, 1}, {1, 1}},
                                {pf::mm::kIsotropic, {5, -3}, {10, 10}, {15, 15}},
                                {pf::mm::kAnisotropic, {0, 0}, {7, 3}, {5, 4}}};
    const pf::Point places[] = {{0, 0}, {-53, 17}, {201, -9}};
    auto dc = pf::DC::CreateImage(300, 100);
    for (const FontCase& f : fonts) {
        pf::LogFont lf;
        lf.height = f.height;
        lf.weight = f.weight;
        lf.italic = f.italic;
        lf.SetFace(f.face);
        pf::Font font(lf);
        dc->SelectFont(&font);
        for (const Mapping& m : mappings) {
            dc->SetMapMode(m.mode);
            // The text mode ignores extents, so they are set for the scaled modes only, and after
            // the mode itself.
            if (m.mode != pf::mm::kText) {
                dc->SetWindowExt(m.window.cx, m.window.cy);
                dc->SetViewportExt(m.viewport.cx, m.viewport.cy);
            }
            // The same context serves the whole test, so the origin is set for each mapping, or
            // the last one's would stay.
            dc->SetWindowOrg(m.windowOrg.x, m.windowOrg.y);
            for (const char* text : texts) {
                std::string prefixed;
                // Doubles each ampersand so that prefix handling gives the original text back:
                // "R&D" becomes "R&&D".
                for (const char* c = text; *c != '\0'; ++c)
                    prefixed += *c == '&' ? "&&" : std::string(1, *c);
                const std::string withReturn = std::string("\r") + text;
                for (const uint32_t format : formats) {
                    for (const pf::Point at : places) {
                        const pf::Rect start{at.x, at.y, at.x + 40, at.y + 9};
                        const uint32_t calc = format | pf::dt::kCalcRect;
                        // DrawText writes its result into the rectangle, so each of the three
                        // calls needs its own copy of the same start.
                        pf::Rect one = start, lines = start, dropped = start;
                        const int h1 = dc->DrawText(text, one, calc | pf::dt::kNoPrefix);
                        const int h2 = dc->DrawText(prefixed, lines, calc);
                        const int h3 = dc->DrawText(withReturn, dropped, calc | pf::dt::kNoPrefix);
                        const std::string where =
                            std::string(f.face) + " " + std::to_string(f.weight) + " mode " +
                            std::to_string(m.mode) + " \"" + text + "\" at " +
                            std::to_string(at.x) + "," + std::to_string(at.y) + " format " +
                            std::to_string(format);
                        EXPECT_EQ(h1, h2) << where;
                        EXPECT_EQ(one, lines) << where;
                        // With the return put before it an empty text is no longer an empty
                        // string, so it is compared with the prefix way only.
                        if (*text != '\0') {
                            EXPECT_EQ(h1, h3) << where;
                            EXPECT_EQ(one, dropped) << where;
                        }
                    }
                }
            }
        }
    }
}

TEST(DCSurface, WindowContextDrawsIntoTheSurfaceAndReportsTheChange) {
    pf::Surface surface(50, 50);
    std::vector<pf::Rect> changes;
    // Keeps the areas the surface reports as changed, so that the test can see that drawing
    // through the context announces itself.
    surface.SetInvalidateCallback([&](const pf::Rect& r) { changes.push_back(r); });
    auto dc = pf::DC::ForSurface(surface);
    EXPECT_EQ(dc->GetDeviceCaps(pf::caps::kHorzRes), 50);
    EXPECT_EQ(dc->GetDeviceCaps(pf::caps::kLogPixelsY), 96);
    pf::Pen pen(pf::ps::kSolid, 0, kBlack);
    dc->SelectPen(&pen);
    // With a black pen this inverts the fresh window background to black, and the same line drawn
    // again brings the system window colour back.
    dc->SetROP2(pf::rop2::kNotXorPen);
    dc->MoveTo(10, 10);
    dc->LineTo(30, 10);
    EXPECT_EQ(surface.GetPixel(15, 10), kBlack);
    ASSERT_FALSE(changes.empty());
    EXPECT_TRUE(changes.back().Contains(15, 10));
    dc->MoveTo(10, 10);
    dc->LineTo(30, 10);
    EXPECT_EQ(surface.GetPixel(15, 10), pf::GetSysColor(pf::sys::kWindow));
    surface.Resize(80, 20);
    // The context was made before the resize, so it has to ask the surface for its width and not
    // remember the old one.
    EXPECT_EQ(dc->GetDeviceCaps(pf::caps::kHorzRes), 80);
}

TEST(DCMetafile, RecorderRecordsWhatIsDrawn) {
    auto dc = pf::DC::CreateMetafile();
    EXPECT_TRUE(dc->IsMetafile());
    EXPECT_EQ(dc->GetDeviceCaps(pf::caps::kTechnology), pf::caps::kMetafile);
    pf::Pen pen(pf::ps::kDash, 2, kRed);
    dc->SelectPen(&pen);
    dc->MoveTo(1, 2);
    dc->LineTo(3, 4);
    dc->Rectangle(0, 0, 10, 10);
    dc->TextOut(5, 6, "Hi");
    const auto& rec = dc->Records();
    // Selecting the pen, moving, the line, the rectangle and the text make one record each, in the
    // order of the calls, which fixes the indexes used below.
    ASSERT_EQ(rec.size(), 5u);
    EXPECT_EQ(rec[0].op, pf::MetaOp::kSelectPen);
    EXPECT_EQ(rec[0].args, (std::vector<int32_t>{pf::ps::kDash, 2, static_cast<int32_t>(kRed)}));
    EXPECT_EQ(rec[2].op, pf::MetaOp::kLineTo);
    EXPECT_EQ(rec[4].text, "Hi");
    // Metrics answer as on the screen.
    EXPECT_GT(dc->GetTextExtent("Hi").cx, 0);
}

// A recording keeps the pixels it made for a bitmap drawn again the same
// way (a map's icons, thousands of times). Each record must still hold what
// a recording of that one drawing alone would: after the bitmap changed, for
// another part, size or flip of it, and for a monochrome bitmap after the
// colours it is drawn in changed.
TEST(DCMetafile, ABitmapDrawnAgainIsRecordedAsItIsThen) {
    struct Draw {
        int w, h;             // destination size (negative: flipped)
        int sx, sw;           // source column and width
        pf::ColorRef text;    // text colour (a monochrome source's ones)
        pf::ColorRef change;  // set at pixel (0, 0) before the drawing, or kWhite
    };
    // The steps build on one another: a drawing, its repeat, a changed pixel, a repeat of that, a
    // wider size, a flip, a part of the source, another text colour, and that colour with a pixel
    // changed again. Reordering them would change which kept pixels might wrongly be reused.
    const Draw draws[] = {
        {4, 4, 0, 4, kBlack, kWhite}, {4, 4, 0, 4, kBlack, kWhite}, {4, 4, 0, 4, kBlack, kBlue},
        {4, 4, 0, 4, kBlack, kWhite}, {8, 4, 0, 4, kBlack, kWhite}, {-4, 4, 0, 4, kBlack, kWhite},
        {2, 4, 2, 2, kBlack, kWhite}, {4, 4, 0, 4, kRed, kWhite},   {4, 4, 0, 4, kRed, kBlack},
    };
    for (bool mono : {false, true}) {
        SCOPED_TRACE(mono ? "monochrome" : "colour");
        pf::Bitmap bitmap(4, 4, mono);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) bitmap.SetPixel(x, y, (x + y) % 2 != 0 ? kRed : kWhite);
        // This recording lives through all the drawings and may reuse its pixels. The one made
        // inside the loop is new for each drawing and has nothing to reuse, so it gives the
        // expected record.
        auto all = pf::DC::CreateMetafile();
        for (size_t i = 0; i < std::size(draws); ++i) {
            SCOPED_TRACE(i);
            const Draw& d = draws[i];
            // The bitmap changes before either recording draws it, so both see the same pixels.
            if (d.change != kWhite) bitmap.SetPixel(0, 0, d.change);
            auto alone = pf::DC::CreateMetafile();
            for (pf::DC* dc : {all.get(), alone.get()}) {
                dc->SetTextColor(d.text);
                dc->DrawBitmap(10, 10, d.w, d.h, bitmap, d.sx, 0, d.sw, 4, pf::rop3::kSrcCopy);
            }
            // Taking the last record of an empty list is undefined, so the test stops here if
            // nothing was recorded.
            ASSERT_FALSE(alone->Records().empty());
            const pf::MetaRecord& expected = alone->Records().back();
            // Only the last records are compared, since the long recording also holds those of the
            // earlier drawings.
            const pf::MetaRecord& got = all->Records().back();
            EXPECT_EQ(got.op, pf::MetaOp::kStretchDIBits);
            EXPECT_EQ(got.args, expected.args);
            EXPECT_EQ(got.data, expected.data);
        }
    }
}

TEST(DCRegion, CombineAnswersTheKindOfTheResult) {
    pf::Region a = pf::Region::FromRect(0, 0, 10, 10);
    pf::Region b = pf::Region::FromRect(20, 20, 30, 30);
    pf::Region out;
    // The squares do not touch: their overlap is empty, and their union needs two rectangles,
    // which makes it complex. Copying takes the first region alone and ignores the second.
    EXPECT_EQ(out.Combine(a, b, pf::rgn::kAnd), pf::rgn::kNullRegion);
    EXPECT_EQ(out.Combine(a, b, pf::rgn::kOr), pf::rgn::kComplexRegion);
    EXPECT_EQ(out.Combine(a, a, pf::rgn::kDiff), pf::rgn::kNullRegion);
    EXPECT_EQ(out.Combine(a, b, pf::rgn::kCopy), pf::rgn::kSimpleRegion);
    // 9 is none of the combining modes, and the answer is an error.
    EXPECT_EQ(out.Combine(a, b, 9), pf::rgn::kError);
    EXPECT_TRUE(a.Contains(0, 0));
    // The right edge is outside the region, just as a filled rectangle leaves out its last column.
    EXPECT_FALSE(a.Contains(10, 5));
    a.Offset(5, 5);
    pf::Rect box;
    EXPECT_EQ(a.GetBox(box), pf::rgn::kSimpleRegion);
    EXPECT_EQ(box, (pf::Rect{5, 5, 15, 15}));
}

}  // namespace
