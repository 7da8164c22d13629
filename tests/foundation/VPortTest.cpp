// The drawing port over image, recording and window contexts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "foundation/VPointArray.h"
#include "foundation/VPort.h"
#include "foundation/VString.h"
#include "platform/Surface.h"
#include "platform/Window.h"

namespace {

constexpr pf::ColorRef kRed = pf::Rgb(255, 0, 0);
constexpr pf::ColorRef kBlue = pf::Rgb(0, 0, 255);
constexpr pf::ColorRef kWhite = pf::Rgb(255, 255, 255);

// Lists the recorded operations from index from on. Tests note the record count before a call and
// pass it here, so they see only what came after that point.
std::vector<pf::MetaOp> Ops(const pf::DC& dc, size_t from = 0) {
    std::vector<pf::MetaOp> ops;
    for (size_t i = from; i < dc.Records().size(); ++i) ops.push_back(dc.Records()[i].op);
    return ops;
}

bool Has(const std::vector<pf::MetaOp>& ops, pf::MetaOp op) {
    return std::find(ops.begin(), ops.end(), op) != ops.end();
}

TEST(VPort, OpenAndCloseGiveTheContextItsOwnObjectsBack) {
    auto dc = pf::DC::CreateImage(50, 50);
    pf::Pen theirs(pf::ps::kSolid, 1, pf::Rgb(1, 2, 3));
    pf::Brush theirBrush(pf::Rgb(4, 5, 6));
    pf::LogFont lf;
    lf.height = -11;
    pf::Font theirFont(lf);
    // The context gets objects and a text colour of its own first, so that Close has something
    // recognisable to put back.
    dc->SelectPen(&theirs);
    dc->SelectBrush(&theirBrush);
    dc->SelectFont(&theirFont);
    dc->SetTextColor(pf::Rgb(7, 8, 9));
    {
        VPort port(dc.get());
        VPen red(kRed);
        VBrush blue(kBlue);
        VFont font("Arial", 10);
        ASSERT_TRUE(port.Open());
        port.SetPen(&red);
        port.SetBrush(&blue);
        port.SetFont(&font);
        EXPECT_EQ(dc->GetCurrentPen(), red.GetPlatformPen());
        // Text follows the drawing objects: the pen's colour becomes the text colour and the
        // brush's back colour the background colour.
        EXPECT_EQ(dc->GetTextColor(), kRed);
        EXPECT_EQ(dc->GetBkColor(), kBlue);
        EXPECT_EQ(dc->GetCurrentFont(), font.GetPlatformFont());
        port.Close();
        EXPECT_FALSE(port.IsOpen());
        EXPECT_EQ(dc->GetCurrentPen(), &theirs);
        EXPECT_EQ(dc->GetCurrentBrush(), &theirBrush);
        EXPECT_EQ(dc->GetCurrentFont(), &theirFont);
        EXPECT_EQ(dc->GetTextColor(), pf::Rgb(7, 8, 9));
        // Reopening selects the port's objects again.
        ASSERT_TRUE(port.Open());
        EXPECT_EQ(dc->GetCurrentPen(), red.GetPlatformPen());
        port.Close();
        EXPECT_EQ(dc->GetCurrentPen(), &theirs);
    }
    // The fixed context was never deleted: it still draws.
    dc->SetPixel(1, 1, kRed);
    EXPECT_EQ(dc->GetPixel(1, 1), kRed);
    VPort nothing;
    // A port made without a context or window has nothing to open.
    EXPECT_FALSE(nothing.Open());
    EXPECT_FALSE(nothing.IsOpen());
}

TEST(VPort, APenDestroyedWhileCurrentInTwoPortsLeavesBothWithTheirDefaults) {
    auto dc1 = pf::DC::CreateImage(20, 20);
    auto dc2 = pf::DC::CreateImage(20, 20);
    VPort a(dc1.get()), b(dc2.get());
    ASSERT_TRUE(a.Open());
    auto pen = std::make_unique<VPen>(kRed);
    a.SetPen(pen.get());
    b.SetPen(pen.get());
    // The pen knows the ports it is current in, whether they are open or not. That link lets its
    // destruction reach both of them; without it each port would keep a pointer to a deleted pen.
    EXPECT_TRUE(pen->IsRegistered(&a));
    EXPECT_TRUE(pen->IsRegistered(&b));
    pen.reset();
    EXPECT_EQ(a.GetPen(), a.GetDefaultPen());
    EXPECT_EQ(b.GetPen(), b.GetDefaultPen());
    // The open one draws with its default pen at once.
    EXPECT_EQ(dc1->GetCurrentPen(), a.GetDefaultPen()->GetPlatformPen());
    a.MoveTo(0, 5);
    a.LineTo(10, 5);
    EXPECT_EQ(dc1->GetPixel(3, 5), pf::GetSysColor(pf::sys::kWindowText));
    // b was closed when the pen died, so its context sees the default pen only now, when Open
    // selects the current objects.
    ASSERT_TRUE(b.Open());
    EXPECT_EQ(dc2->GetCurrentPen(), b.GetDefaultPen()->GetPlatformPen());
}

TEST(VPort, ChangingTheCurrentPensColourShowsInTheNextLine) {
    auto dc = pf::DC::CreateImage(20, 20);
    VPort port(dc.get());
    ASSERT_TRUE(port.Open());
    VPen pen(kRed);
    port.SetPen(&pen);
    // The change reaches the port through the pen, without another SetPen, and the text colour
    // moves along with it.
    pen.SetColor(kBlue);
    port.MoveTo(0, 3);
    port.LineTo(10, 3);
    EXPECT_EQ(dc->GetPixel(4, 3), kBlue);
    EXPECT_EQ(dc->GetTextColor(), kBlue);
    // A brush changed while current is reselected, with its background.
    VBrush brush(1, kRed, kWhite);
    port.SetBrush(&brush);
    brush.SetBackColor(kBlue);
    EXPECT_EQ(dc->GetBkColor(), kBlue);
    EXPECT_EQ(port.GetBackColor(), kBlue);
}

TEST(VPort, FillRegionTakesThePlainPathUntilTheHandleIsAskedFor) {
    // A metafile context keeps a record of each drawing call, which shows the path taken where
    // pixels might look alike.
    auto dc = pf::DC::CreateMetafile();
    VPort port(dc.get());
    ASSERT_TRUE(port.Open());
    VRectangle rect(0, 10, 10, 50, 40);
    size_t from = dc->Records().size();
    port.FillRegion(&rect, true);
    auto ops = Ops(*dc, from);
    EXPECT_TRUE(Has(ops, pf::MetaOp::kRectangle));
    EXPECT_FALSE(Has(ops, pf::MetaOp::kPaintRgn));
    // The call is made for its effect, not its result: once the handle has been asked for,
    // FillRegion treats this rectangle as a region and no longer uses the rectangle call.
    rect.GetHandle();
    from = dc->Records().size();
    port.FillRegion(&rect, true);
    ops = Ops(*dc, from);
    EXPECT_FALSE(Has(ops, pf::MetaOp::kRectangle));
    EXPECT_TRUE(Has(ops, pf::MetaOp::kPaintRgn));
    EXPECT_TRUE(Has(ops, pf::MetaOp::kFrameRgn));
    // An ellipse is drawn with the ellipse call; a polygon only as a region.
    VEllipse ellipse(0, 0, 0, 20, 20);
    from = dc->Records().size();
    port.FillRegion(&ellipse, true);
    EXPECT_TRUE(Has(Ops(*dc, from), pf::MetaOp::kEllipse));
    VPointArray pts;
    pts.Append(0, 0);
    pts.Append(9, 0);
    pts.Append(0, 9);
    VPolygon poly(&pts);
    from = dc->Records().size();
    port.FillRegion(&poly, true);
    EXPECT_TRUE(Ops(*dc, from).size() <= 2u);  // only the background mode
    port.FillRegion(&poly, false);
    EXPECT_TRUE(Has(Ops(*dc, from), pf::MetaOp::kPaintRgn));
}

TEST(VPort, FillRegionPixelsOfBothPaths) {
    // A dashed pen: the rectangle call outlines with dashes, the region path
    // frames solidly, as wide as the pen.
    auto dc = pf::DC::CreateImage(100, 60);
    VPort port(dc.get());
    ASSERT_TRUE(port.Open());
    VPen pen(1, pf::ps::kDash, kRed);
    VBrush brush(1, kBlue, kBlue);
    port.SetPen(&pen);
    port.SetBrush(&brush);
    VRectangle rect(0, 0, 0, 60, 20);
    port.FillRegion(&rect, true);
    int redTop = 0;
    // Counts the red pixels of the top edge. More than 30 but fewer than all 60 means that an
    // outline is there and has gaps.
    for (int x = 0; x < 60; ++x) redTop += dc->GetPixel(x, 0) == kRed;
    EXPECT_GT(redTop, 30);
    EXPECT_LT(redTop, 60);
    EXPECT_EQ(dc->GetPixel(30, 10), kBlue);
    // The right edge is exclusive: a rectangle reaching to 60 paints columns 0 to 59.
    EXPECT_EQ(dc->GetPixel(60, 10), kWhite);

    VRectangle marked(0, 0, 30, 60, 50);
    // Asking for the handle sends this rectangle down the region path.
    marked.GetHandle();
    pen.SetWidth(3);
    port.FillRegion(&marked, true);
    // The same dashed pen now gives an unbroken line, because the region path frames solidly.
    for (int x = 0; x < 60; ++x) ASSERT_EQ(dc->GetPixel(x, 30), kRed) << x;
    // The frame lies inside the region and is 3 pixels thick: rows 30 to 32 are red and 33 is
    // fill, and on the right columns 57 to 59 are red and 56 is fill.
    EXPECT_EQ(dc->GetPixel(30, 32), kRed);
    EXPECT_EQ(dc->GetPixel(30, 33), kBlue);
    EXPECT_EQ(dc->GetPixel(57, 40), kRed);
    EXPECT_EQ(dc->GetPixel(56, 40), kBlue);
}

TEST(VPort, BackgroundFillEraseAndInvert) {
    auto dc = pf::DC::CreateImage(40, 40);
    VPort port(dc.get());
    ASSERT_TRUE(port.Open());
    VPen pen(kRed);
    VBrush hatch(5, kRed, kBlue);
    port.SetPen(&pen);
    port.SetBrush(&hatch);
    VRectangle area(0, 0, 0, 20, 20);
    port.FillBackground(&area);
    // The fill uses the brush's back colour alone. Row 0 is the top edge, so blue there also shows
    // that no red outline was drawn, and the other rows show no red hatch line.
    for (int y = 0; y < 20; y += 5) EXPECT_EQ(dc->GetPixel(10, y), kBlue) << y;
    // The caller's pen and brush must come out of the fill with the colours they had.
    EXPECT_EQ(pen.GetColor(), kRed);
    EXPECT_EQ(hatch.GetColor(), kRed);
    port.Erase();
    EXPECT_EQ(dc->GetPixel(10, 10), pf::GetSysColor(pf::sys::kWindow));
    // Erase paints in the window colour, yet the port's own brush stays current.
    EXPECT_EQ(port.GetBrush(), &hatch);
    VRectangle corner(0, 0, 0, 5, 5);
    port.InvertRegion(&corner);
    // Inverting turns the white left by Erase into black. Right and bottom are exclusive, so (4,
    // 4) changes and (5, 5) does not.
    EXPECT_EQ(dc->GetPixel(4, 4), pf::Rgb(0, 0, 0));
    EXPECT_EQ(dc->GetPixel(5, 5), kWhite);
}

TEST(VPort, ClipScaleAndConversions) {
    auto dc = pf::DC::CreateImage(64, 48);
    VPort port(dc.get());
    int32_t w = 10, h = 10;
    // On a closed port, scaling and clipping are refused.
    EXPECT_FALSE(port.ScaleToDevice(&w, &h));
    EXPECT_FALSE(port.SetClipRegion(nullptr));
    ASSERT_TRUE(port.Open());
    EXPECT_EQ(port.GetDeviceRect().GetRect(), (pf::Rect{0, 0, 64, 48}));
    EXPECT_EQ(port.GetMappingState(), 0);
    // With mapping off, the answer is false and the lengths stay as they were.
    EXPECT_FALSE(port.ScaleToDevice(&w, &h));
    EXPECT_EQ(w, 10);
    VRectangle clip(0, 0, 0, 10, 10);
    EXPECT_TRUE(port.SetClipRegion(&clip));
    pf::Rect box;
    dc->GetClipBox(box);
    EXPECT_EQ(box, (pf::Rect{0, 0, 10, 10}));
    // Null lifts the clip, and the box is the whole 64 by 48 image again.
    EXPECT_TRUE(port.SetClipRegion(nullptr));
    dc->GetClipBox(box);
    EXPECT_EQ(box, (pf::Rect{0, 0, 64, 48}));
    // With the mapping on, lengths scale by the two rectangles.
    port.SetLogicalRect(2, 0, 0, 32, 24);
    ASSERT_TRUE(port.SetMapping(true));
    w = 10;
    h = 5;
    EXPECT_TRUE(port.ScaleToDevice(&w, &h));
    EXPECT_EQ(w, 20);
    EXPECT_EQ(h, 10);
    EXPECT_TRUE(port.ScaleToLogical(&w, &h));
    EXPECT_EQ(w, 10);
    int32_t x = 7, y = 9;
    EXPECT_TRUE(port.ToDevice(&x, &y));
    EXPECT_TRUE(port.ToLogical(&x, &y));
    EXPECT_EQ(x, 7);
    EXPECT_EQ(y, 9);
    // A rectangle's corners convert by the context's mapping, there and back.
    dc->SetMapMode(pf::mm::kAnisotropic);
    dc->SetWindowExt(1, 1);
    dc->SetViewportExt(2, 2);
    VRectangle area(0, 3, 4, 13, 9);
    EXPECT_TRUE(port.RectToDevice(&area));
    EXPECT_EQ(area.GetRect(), (pf::Rect{6, 8, 26, 18}));
    EXPECT_TRUE(port.RectToLogical(&area));
    EXPECT_EQ(area.GetRect(), (pf::Rect{3, 4, 13, 9}));
    dc->SetMapMode(pf::mm::kText);
    int32_t rx, ry;
    EXPECT_TRUE(port.GetResolution(&rx, &ry));
    EXPECT_EQ(ry, 96);
    // A ratio of 1.0 means that the pixels are square.
    EXPECT_DOUBLE_EQ(port.GetAspectRatio(), 1.0);
}

TEST(VPort, TextSizeAndLineHeight) {
    auto dc = pf::DC::CreateImage(100, 40);
    VPort port(dc.get());
    int32_t w = -1, h = -1;
    // On a closed port the answer is 0, and the width is set to 0 instead of keeping its -1.
    EXPECT_EQ(port.GetTextSize("abc", &w, &h), 0);
    EXPECT_EQ(w, 0);
    ASSERT_TRUE(port.Open());
    VFont font("Arial", 10);
    port.SetFont(&font);
    pf::TextMetrics tm;
    ASSERT_TRUE(dc->GetTextMetrics(tm));
    EXPECT_EQ(port.GetTextSize("abc", &w, &h), tm.height);
    // The width is the character count times the widest character, not the measured text. DrawText
    // below returns the measured extent instead.
    EXPECT_EQ(w, 3 * tm.maxCharWidth);
    EXPECT_EQ(h, tm.height);
    // The line height adds the external leading, so it can exceed the height from GetTextSize.
    EXPECT_EQ(port.GetLineHeight(), tm.height + tm.externalLeading);
    EXPECT_EQ(port.DrawText(nullptr, 0, 0), 0);
    EXPECT_EQ(port.DrawText("WW", 0, 0), dc->GetTextExtent("WW").cx);
    VString s("W");
    EXPECT_EQ(port.DrawString(&s, 0, 20), dc->GetTextExtent("W").cx);
    EXPECT_EQ(port.DrawString(nullptr, 0, 20), 0);
    VRectangle box(0, 0, 0, 100, 40);
    // The result is the width of the text, not the 100 pixels of the box.
    EXPECT_EQ(port.DrawTextInRect("WW", &box, pf::dt::kCenter | 0x10000),
              dc->GetTextExtent("WW").cx);
    port.Close();
    EXPECT_EQ(port.DrawText("WW", 0, 0), 0);
}

TEST(VPort, OpeningARecordingTellsItsOwnerEachTime) {
    auto dc = pf::DC::CreateMetafile();
    int begins = 0, ends = 0;
    // The hooks count uses of the recording. Each port that really opens or closes adds one, so
    // two ports give 2 and 2, while a repeated Open or Close adds nothing.
    dc->SetUseHooks([&] { ++begins; }, [&] { ++ends; });
    VPort a(dc.get()), b(dc.get());
    ASSERT_TRUE(a.Open());
    ASSERT_TRUE(a.Open());  // already open: nothing
    ASSERT_TRUE(b.Open());
    EXPECT_EQ(begins, 2);
    b.Close();
    a.Close();
    a.Close();
    EXPECT_EQ(ends, 2);
}

TEST(VPort, ResetGivesBackTheDefaults) {
    auto dc = pf::DC::CreateImage(10, 10);
    VPort port(dc.get());
    ASSERT_TRUE(port.Open());
    VPen pen(kRed);
    port.SetPen(&pen);
    port.SetDrawMode(pf::rop2::kNotXorPen);
    EXPECT_EQ(dc->GetROP2(), pf::rop2::kNotXorPen);
    // The default pen itself is changed here, so Reset has to restore its colour as well as make
    // it current again.
    port.GetDefaultPen()->SetColor(kBlue);
    port.Reset();
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.GetPen(), port.GetDefaultPen());
    EXPECT_EQ(port.GetDefaultPen()->GetColor(), pf::GetSysColor(pf::sys::kWindowText));
    EXPECT_EQ(dc->GetROP2(), pf::rop2::kCopyPen);
    // Reset also breaks the link from the pen, so later changes to it no longer concern this port.
    EXPECT_FALSE(pen.IsRegistered(&port));
}

}  // namespace

namespace {

TEST(VPort, OverAWindowEachOpenMakesAClientContextOfItsSurface) {
    pf::Window frame;
    ASSERT_TRUE(frame.CreateTopLevel("Map", pf::Rect{0, 0, 200, 150}, pf::ws::kCaption));
    pf::Window view;
    ASSERT_TRUE(
        view.Create(&frame, 100, pf::Rect{0, 0, 60, 40}, pf::ws::kChild | pf::ws::kVisible));
    VPort port(&view);
    // Over a window the port has no context of its own until Open makes one, and Close gives it up
    // again, so a pointer from GetDC must not be kept across Close.
    EXPECT_EQ(port.GetDC(), nullptr);
    ASSERT_TRUE(port.Open());
    ASSERT_NE(port.GetDC(), nullptr);
    EXPECT_EQ(port.GetDeviceRect().GetRect(), (pf::Rect{0, 0, 60, 40}));
    // Tracking feedback: drawn twice with NOT-XOR, the window's picture is
    // as it was.
    VPen pen(0, pf::ps::kSolid, pf::Rgb(0, 0, 0));
    port.SetPen(&pen);
    port.SetDrawMode(pf::rop2::kNotXorPen);
    port.MoveTo(5, 5);
    port.LineTo(50, 30);
    pf::Surface& surface = view.GetSurface();
    EXPECT_EQ(surface.GetPixel(5, 5), pf::Rgb(0, 0, 0));
    // NOT-XOR stores the inverse of pixel XOR pen. With a black pen each pass simply inverts:
    // white becomes black on the first line and white again on the second, provided both lines
    // cover the same pixels.
    port.MoveTo(5, 5);
    port.LineTo(50, 30);
    EXPECT_EQ(surface.GetPixel(5, 5), pf::GetSysColor(pf::sys::kWindow));
    port.Close();
    EXPECT_EQ(port.GetDC(), nullptr);
    ASSERT_TRUE(port.Open());
    EXPECT_NE(port.GetDC(), nullptr);
    port.Close();
    view.DestroyWindow();
    frame.DestroyWindow();
}

}  // namespace
