// The map's drawing port on image contexts: the zoom mapping probed pixel by
// pixel, scaling off and on, the kept device mapping of metafile export, the
// focus rectangle, the quarter arcs and arrows, and bitmaps by drawing mode.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "foundation/VBitMap.h"
#include "foundation/VBrush.h"
#include "foundation/VPen.h"
#include "platform/DC.h"
#include "platform/Printer.h"
#include "shapes/MapPort.h"

namespace {

using pf::Rgb;

constexpr pf::ColorRef kWhite = Rgb(255, 255, 255);
constexpr pf::ColorRef kBlack = Rgb(0, 0, 0);
constexpr pf::ColorRef kRed = Rgb(255, 0, 0);
constexpr pf::ColorRef kBlue = Rgb(0, 0, 255);

// The area is half open: right and bottom are left out, so a rectangle from (2, 2) to (10, 10) can
// count 64 at most. GetPixel goes through the context's mapping, so callers turn the port's
// scaling off first when they mean device pixels.
int CountColor(const pf::DC& dc, pf::Rect area, pf::ColorRef c) {
    int n = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) n += dc.GetPixel(x, y) == c;
    return n;
}

// Reads row by row from the top left, so two snapshots of the same size are equal just when no
// pixel differs. As with CountColor, the scaling has to be off for a picture in device pixels.
std::vector<pf::ColorRef> Snapshot(const pf::DC& dc, int w, int h) {
    std::vector<pf::ColorRef> v;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v.push_back(dc.GetPixel(x, y));
    return v;
}

// The map view's mapping for a zoom and a scroll position in device pixels.
void MapViewMapping(MapPort& port, int zoom, int scrollX = 0, int scrollY = 0) {
    // Ten map units in the window stand against zoom pixels in the viewport, so one unit takes
    // zoom / 10 pixels: at zoom 20, unit 10 falls on pixel 20.
    port.SetMappingMode(pf::mm::kIsotropic);
    port.SetViewportOrigin(0, 0);
    port.SetViewportExtent(zoom, zoom);
    // The scroll position is turned from pixels into map units, the inverse of the drawing scale:
    // 40 pixels at zoom 20 give 40 * 10 / 20 = 20. The integer division drops a fraction, and zoom
    // must not be 0.
    port.SetWindowOrigin(scrollX * 10 / zoom, scrollY * 10 / zoom);
    port.SetWindowExtent(10, 10);
    // Comes last, so that the origins and extents stored above are the ones put on the device.
    port.SetMapping(true);
}

struct ZoomCase {
    int zoom;
    pf::Rect logical;   // filled in map units
    pf::Rect expected;  // the pixels it covers
};

TEST(MapPortZoom, TheMapViewsMappingDrawsZoomTenthsOfAPixelPerUnit) {
    // The edges divide evenly, so no case rests on how a fraction is rounded: at zoom 1 the span
    // 10 to 100 becomes 1 to 10, at zoom 5 the right edge 40 becomes 20.
    const ZoomCase cases[] = {
        {10, {10, 10, 20, 30}, {10, 10, 20, 30}},  // one unit per pixel
        {20, {10, 10, 20, 30}, {20, 20, 40, 60}},  // two pixels per unit
        {1, {10, 10, 100, 50}, {1, 1, 10, 5}},     // one tenth
        {5, {0, 0, 40, 20}, {0, 0, 20, 10}},
    };
    for (const ZoomCase& c : cases) {
        SCOPED_TRACE(c.zoom);
        auto dc = pf::DC::CreateImage(80, 80);
        MapPort port(dc.get());
        ASSERT_TRUE(port.Open());
        MapViewMapping(port, c.zoom);
        pf::Brush red(kRed);
        // The fill goes to the context itself, not through the port, and so shows the mapping the
        // port has put on it.
        dc->FillRect(c.logical, &red);
        port.SetMapping(false);  // pixels are read in device units
        int area = c.expected.Width() * c.expected.Height();
        // The two counts belong together: the first says how much red there is in the whole image,
        // the second that all of it lies in the expected rectangle.
        EXPECT_EQ(CountColor(*dc, pf::Rect{0, 0, 80, 80}, kRed), area);
        EXPECT_EQ(CountColor(*dc, c.expected, kRed), area);
        port.Close();
    }
}

TEST(MapPortZoom, TheScrollPositionMovesTheWindowOriginInMapUnits) {
    auto dc = pf::DC::CreateImage(40, 40);
    MapPort port(dc.get());
    port.Open();
    MapViewMapping(port, 20, 40, 20);  // scrolled 40 and 20 pixels
    int32_t x = 0, y = 0;
    port.GetWindowOrigin(&x, &y);
    EXPECT_EQ(x, 20);
    EXPECT_EQ(y, 10);
    pf::Brush red(kRed);
    dc->FillRect(pf::Rect{20, 10, 21, 11}, &red);  // the unit at the origin
    port.SetMapping(false);
    // At zoom 20 the one unit covers pixels 0 and 1 in both directions; (2, 2) is the first one
    // past it and keeps the white the image starts with.
    EXPECT_EQ(dc->GetPixel(0, 0), kRed);
    EXPECT_EQ(dc->GetPixel(1, 1), kRed);
    EXPECT_EQ(dc->GetPixel(2, 2), kWhite);
}

TEST(MapPortScaling, OffResetsTheDeviceButKeepsTheStoredValues) {
    auto dc = pf::DC::CreateImage(40, 40);
    MapPort port(dc.get());
    port.Open();
    // 60 pixels at zoom 20 give a window origin of 60 * 10 / 20 = 30. That differs from the reset
    // origin of 0, so the checks below can tell a stored value from a reset one.
    MapViewMapping(port, 20, 60, 0);
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kIsotropic);

    // Off means text mode with extents of 1 and origins at 0, which makes one logical unit one
    // pixel. The tests that read pixels after drawing rely on this.
    EXPECT_TRUE(port.SetMapping(false));
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kText);
    EXPECT_EQ(dc->GetWindowExt(), (pf::Size{1, 1}));
    EXPECT_EQ(dc->GetWindowOrg(), (pf::Point{0, 0}));
    EXPECT_EQ(dc->GetViewportExt(), (pf::Size{1, 1}));
    EXPECT_EQ(dc->GetViewportOrg(), (pf::Point{0, 0}));
    // The getters answer from what the port has stored, not from the device, which by now holds
    // the reset values.
    int32_t a = 0, b = 0;
    port.GetWindowExtent(&a, &b);
    EXPECT_EQ(a, 10);
    EXPECT_EQ(b, 10);
    port.GetViewportExtent(&a, &b);
    EXPECT_EQ(a, 20);
    EXPECT_EQ(b, 20);
    port.GetWindowOrigin(&a, &b);
    EXPECT_EQ(a, 30);

    // No value is set again in between, so what the device gets back must come from the port's
    // stored ones.
    EXPECT_TRUE(port.SetMapping(true));
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kIsotropic);
    EXPECT_EQ(dc->GetWindowExt(), (pf::Size{10, 10}));
    EXPECT_EQ(dc->GetWindowOrg(), (pf::Point{30, 0}));
    EXPECT_EQ(dc->GetViewportExt(), (pf::Size{20, 20}));
}

TEST(MapPortScaling, ClosingAndOpeningAgainAppliesTheScalingAgain) {
    auto dc = pf::DC::CreateImage(40, 40);
    MapPort port(dc.get());
    port.Open();
    MapViewMapping(port, 20);
    port.Close();
    // The mode is changed without the port knowing, so the isotropic mode found after the second
    // Open must have been put there by Open.
    dc->SetMapMode(pf::mm::kText);
    EXPECT_FALSE(port.SetMapping(true));  // no context while closed
    port.Open();
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kIsotropic);
    EXPECT_EQ(dc->GetViewportExt(), (pf::Size{20, 20}));
}

TEST(MapPortScaling, KeepDeviceMappingTouchesOnlyTheWindow) {
    auto dc = pf::DC::CreateImage(40, 40);
    // None of these values is used by the port's setters below, so an overwrite of the mode or the
    // viewport would show.
    dc->SetMapMode(pf::mm::kAnisotropic);
    dc->SetViewportExt(3, 4);
    dc->SetViewportOrg(5, 6);
    MapPort port(dc.get());
    // Set before Open, since Open itself can apply a mapping to the device.
    port.SetKeepDeviceMapping(1);
    port.Open();
    port.SetMappingMode(pf::mm::kIsotropic);
    port.SetViewportOrigin(0, 0);
    port.SetViewportExtent(20, 20);
    port.SetWindowOrigin(7, 8);
    port.SetWindowExtent(100, 50);
    EXPECT_TRUE(port.SetMapping(true));
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kAnisotropic);
    EXPECT_EQ(dc->GetViewportExt(), (pf::Size{3, 4}));
    EXPECT_EQ(dc->GetViewportOrg(), (pf::Point{5, 6}));
    EXPECT_EQ(dc->GetWindowExt(), (pf::Size{100, 50}));
    EXPECT_EQ(dc->GetWindowOrg(), (pf::Point{7, 8}));
    // Switching off resets the window alone as well: its extent returns to 1 by 1 while the mode
    // and the viewport stay as the caller set them.
    EXPECT_TRUE(port.SetMapping(false));
    EXPECT_EQ(dc->GetMapMode(), pf::mm::kAnisotropic);
    EXPECT_EQ(dc->GetViewportOrg(), (pf::Point{5, 6}));
    EXPECT_EQ(dc->GetWindowExt(), (pf::Size{1, 1}));
}

TEST(MapPortScaling, ScaleToDeviceMultipliesByWindowOverViewportWhileOn) {
    auto dc = pf::DC::CreateImage(40, 40);
    MapPort port(dc.get());
    port.Open();
    MapViewMapping(port, 20);
    // Both values are changed in place by window over viewport, here 10 / 20: 41 becomes 410 / 20
    // = 20 and 7 becomes 70 / 20 = 3, the remainder dropped.
    int32_t w = 41, h = 7;
    EXPECT_TRUE(port.ScaleToDevice(&w, &h));
    EXPECT_EQ(w, 20);  // 41 * 10 / 20, truncated
    EXPECT_EQ(h, 3);
    port.SetMapping(false);
    // With the scaling off the value passes through unchanged, and a null pointer is accepted for
    // the height.
    w = 41;
    EXPECT_TRUE(port.ScaleToDevice(&w, nullptr));
    EXPECT_EQ(w, 41);
}

TEST(MapPortFocus, DrawnTwiceTheFocusRectangleRestoresThePixels) {
    auto dc = pf::DC::CreateImage(60, 60);
    // Two grounds side by side, as the second drawing must bring back either colour. The
    // rectangle's 2 to 25 units become pixels 4 to 50, which crosses the border at 30.
    pf::Brush red(kRed), blue(kBlue);
    dc->FillRect(pf::Rect{0, 0, 30, 60}, &red);
    dc->FillRect(pf::Rect{30, 0, 60, 60}, &blue);
    auto before = Snapshot(*dc, 60, 60);
    MapPort port(dc.get());
    port.Open();
    MapViewMapping(port, 20);
    VRectangle rect(pf::Rect{2, 2, 25, 20});
    EXPECT_TRUE(port.DrawFocusRect(rect));
    port.SetMapping(false);
    // Without this check a drawing that did nothing would pass the final comparison too.
    EXPECT_NE(Snapshot(*dc, 60, 60), before);
    port.SetMapping(true);
    EXPECT_TRUE(port.DrawFocusRect(rect));
    port.SetMapping(false);
    EXPECT_EQ(Snapshot(*dc, 60, 60), before);
}

TEST(MapPortFocus, ReversedCornersDrawTheSameRectangleInDeviceUnits) {
    auto normal = pf::DC::CreateImage(60, 60);
    auto reversed = pf::DC::CreateImage(60, 60);
    for (auto* dc : {normal.get(), reversed.get()}) {
        MapPort port(dc);
        port.Open();
        MapViewMapping(port, 20);
        port.SetMapping(false);  // it is on again afterwards, whatever it was
        VRectangle rect = dc == normal.get() ? VRectangle(pf::Rect{2, 3, 20, 25})
                                             : VRectangle(pf::Rect{20, 25, 2, 3});
        EXPECT_TRUE(port.DrawFocusRect(rect));
        EXPECT_EQ(port.GetMappingState(), 1);
        EXPECT_EQ(dc->GetMapMode(), pf::mm::kIsotropic);
        port.SetMapping(false);  // pixels are read in device units
    }
    EXPECT_EQ(Snapshot(*normal, 60, 60), Snapshot(*reversed, 60, 60));
    // Device corners (4, 6) and (40, 50), shrunk by one: nothing outside.
    EXPECT_EQ(CountColor(*normal, pf::Rect{0, 0, 60, 5}, kBlack), 0);
    EXPECT_EQ(CountColor(*normal, pf::Rect{0, 0, 5, 60}, kBlack), 0);
    // Right and bottom are not part of the rectangle: 50 - 1 = 49 is the first row and 40 - 1 = 39
    // the first column that must stay free.
    EXPECT_EQ(CountColor(*normal, pf::Rect{0, 49, 60, 60}, kBlack), 0);
    EXPECT_EQ(CountColor(*normal, pf::Rect{39, 0, 60, 60}, kBlack), 0);
    // The left edge lies in column 5, which is 4 moved in by one. Some black is enough here; the
    // check does not fix which pixels of the line are set.
    EXPECT_GT(CountColor(*normal, pf::Rect{5, 7, 6, 48}, kBlack), 0);
}

TEST(MapPortBitmaps, TheRasterOperationFollowsTheDrawingMode) {
    struct Row {
        int mode;
        uint32_t rop;
    };
    // The last row shows the fallback: kBlack has no bitmap operation of its own here and gets the
    // code of kCopyPen.
    const Row rows[] = {
        {pf::rop2::kNotCopyPen, 0x330008},  {pf::rop2::kXorPen, 0x660046},
        {pf::rop2::kMaskPen, 0x8800C6},     {pf::rop2::kNotXorPen, 0x990066},
        {pf::rop2::kMergeNotPen, 0xBB0226}, {pf::rop2::kMergePen, 0xEE0086},
        {pf::rop2::kCopyPen, 0xCC0020},     {pf::rop2::kBlack, 0xCC0020},
    };
    for (const Row& r : rows) EXPECT_EQ(MapPort::RasterOpFor(r.mode), r.rop) << r.mode;
}

// A red bitmap of 4 by 4 pixels.
std::unique_ptr<VBitMap> RedBitmap() {
    auto bmp = std::make_unique<pf::Bitmap>(4, 4, false);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bmp->SetPixel(x, y, kRed);
    // The VBitMap takes the bitmap over, so the caller holds one object that keeps the pixels
    // alive.
    return std::make_unique<VBitMap>(std::move(bmp));
}

TEST(MapPortBitmaps, NotXorModeStretchesWithDestinationXnorSource) {
    auto dc = pf::DC::CreateImage(20, 20, kBlue);
    auto bitmap = RedBitmap();
    MapPort port(dc.get());
    port.Open();
    port.SetDrawMode(pf::rop2::kNotXorPen);
    // The leading 2 makes a rectangle from position and size: 2, 2, 8, 8 covers the pixels from 2
    // up to, but not including, 10. The 4 by 4 source is stretched to 8 by 8, hence 64 pixels.
    port.DrawBitmap(bitmap.get(), VRectangle(2, 2, 2, 8, 8));
    // not (red xor blue) is green; the bitmap fills the whole destination.
    EXPECT_EQ(CountColor(*dc, pf::Rect{2, 2, 10, 10}, Rgb(0, 255, 0)), 64);
    EXPECT_EQ(dc->GetPixel(10, 10), kBlue);
    port.SetDrawMode(pf::rop2::kCopyPen);
    port.DrawBitmap(bitmap.get(), VRectangle(2, 12, 12, 4, 4));
    EXPECT_EQ(CountColor(*dc, pf::Rect{12, 12, 16, 16}, kRed), 16);
    // Each drawing has to give back the memory context it takes from the bitmap; a count above 0
    // would mean that one is still held.
    EXPECT_EQ(bitmap->GetMemoryDCUseCount(), 0);
}

TEST(MapPortBitmaps, APartOfTheBitmapIsStretchedOntoTheDestination) {
    auto dc = pf::DC::CreateImage(20, 20);
    auto bmp = std::make_unique<pf::Bitmap>(4, 4, false);
    // Left half red, right half blue: if more than the part asked for were used, red would appear
    // in the destination.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) bmp->SetPixel(x, y, x < 2 ? kRed : kBlue);
    VBitMap bitmap(std::move(bmp));
    MapPort port(dc.get());
    port.Open();
    // First the part in the bitmap's own pixels, columns 2 and 3 at full height, then the
    // destination. The 2 by 4 pixels grow four times across and twice down.
    port.DrawBitmapPart(&bitmap, VRectangle(2, 2, 0, 2, 4), VRectangle(2, 0, 0, 8, 8));
    EXPECT_EQ(CountColor(*dc, pf::Rect{0, 0, 8, 8}, kBlue), 64);
}

TEST(MapPortBitmaps, AsADibTheBitmapKeepsItsOwnSize) {
    auto dc = pf::DC::CreateImage(20, 20);
    auto bitmap = RedBitmap();
    MapPort port(dc.get());
    EXPECT_EQ(port.DrawBitmapAsDIB(bitmap->GetBitmap(), 3, 3), 0);  // not open
    port.Open();
    EXPECT_EQ(port.DrawBitmapAsDIB(bitmap->GetBitmap(), 3, 3), 1);
    EXPECT_EQ(CountColor(*dc, pf::Rect{0, 0, 20, 20}, kRed), 16);
    EXPECT_EQ(CountColor(*dc, pf::Rect{3, 3, 7, 7}, kRed), 16);
    // The answer tells whether the port was open, not whether anything was drawn: a null bitmap
    // gets 1 as well.
    EXPECT_EQ(port.DrawBitmapAsDIB(nullptr, 3, 3), 1);  // nothing drawn
}

// One port draws the same icons for thousands of shapes and keeps the copy
// it made of each: a bitmap changed since, or another one made where a
// freed one was, must still be drawn with the pixels it holds now.
TEST(MapPortBitmaps, AsADibEachDrawingShowsThePixelsTheBitmapHoldsThen) {
    auto dc = pf::DC::CreateImage(30, 10);
    MapPort port(dc.get());
    port.Open();
    auto bitmap = RedBitmap();
    EXPECT_EQ(port.DrawBitmapAsDIB(bitmap->GetBitmap(), 1, 1), 1);
    // Same object with one pixel changed: a kept copy found by the object's address alone would be
    // out of date here.
    bitmap->GetBitmap()->SetPixel(0, 0, kBlue);
    EXPECT_EQ(port.DrawBitmapAsDIB(bitmap->GetBitmap(), 11, 1), 1);
    // Freed before the next one is made, which may then get the same address. The pixels, not the
    // address, have to decide whether a kept copy still fits.
    bitmap.reset();
    auto other = std::make_unique<VBitMap>(std::make_unique<pf::Bitmap>(4, 4, false));
    for (int x = 0; x < 4; ++x) other->GetBitmap()->SetPixel(x, 0, kBlue);
    EXPECT_EQ(port.DrawBitmapAsDIB(other->GetBitmap(), 21, 1), 1);
    EXPECT_EQ(CountColor(*dc, pf::Rect{1, 1, 5, 5}, kRed), 16);
    EXPECT_EQ(CountColor(*dc, pf::Rect{11, 1, 15, 5}, kRed), 15);
    EXPECT_EQ(dc->GetPixel(11, 1), kBlue);
    EXPECT_EQ(CountColor(*dc, pf::Rect{21, 1, 25, 5}, kBlue), 4);
    // The new bitmap starts out black. Its first row of 4 was set to blue, which leaves 3 rows of
    // 4, or 12 pixels.
    EXPECT_EQ(CountColor(*dc, pf::Rect{21, 2, 25, 5}, kBlack), 12);
    // A monochrome bitmap of the same pixels is a copy of its own depth.
    auto mono = std::make_unique<VBitMap>(std::make_unique<pf::Bitmap>(4, 4, true));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) mono->GetBitmap()->SetPixel(x, y, kBlack);
    // Left unset and therefore black, like the monochrome one. The two hold the same picture and
    // differ in depth, so neither may be drawn from the other's copy.
    auto colour = std::make_unique<VBitMap>(std::make_unique<pf::Bitmap>(4, 4, false));
    EXPECT_EQ(port.DrawBitmapAsDIB(colour->GetBitmap(), 1, 5), 1);
    EXPECT_EQ(port.DrawBitmapAsDIB(mono->GetBitmap(), 11, 5), 1);
    EXPECT_EQ(CountColor(*dc, pf::Rect{1, 5, 5, 9}, kBlack), 16);
    EXPECT_EQ(CountColor(*dc, pf::Rect{11, 5, 15, 9}, kBlack), 16);
}

// The red pixels of the first page of a PDF file, rendered by poppler's
// pdftoppm at the resolution given; -1 when it cannot be rendered.
int RedPixelsOfPdf(const std::string& pdf, int resolution) {
    // With -singlefile the page goes to this base name plus .ppm, with no page number added, so
    // the file to read is known beforehand.
    std::string base = pdf + "-page";
    std::string command = "pdftoppm -r " + std::to_string(resolution) + " -f 1 -l 1 -singlefile " +
                          pdf + " " + base + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) return -1;
    std::ifstream in(base + ".ppm", std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    // One whitespace character stands between the header's last number and the binary data; left
    // in, it would shift all the colour bytes by one.
    in.get();
    std::string pixels((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::remove((base + ".ppm").c_str());
    // Also catches a file that could not be opened, as magic is then empty. The cast comes first
    // so that the product is worked out in size_t, not in int.
    if (magic != "P6" || pixels.size() < size_t(w) * h * 3) return -1;
    int red = 0;
    // Three bytes per pixel: red, green, blue. The bounds leave room for slightly blended colours.
    // The casts matter because char may be signed, and 255 would then read as -1.
    for (size_t i = 0; i + 2 < size_t(w) * h * 3; i += 3)
        red +=
            uint8_t(pixels[i]) > 200 && uint8_t(pixels[i + 1]) < 60 && uint8_t(pixels[i + 2]) < 60;
    return red;
}

TEST(MapPortBitmaps, OnAPrinterTheBitmapIsDrawnAtItsOwnSize) {
    // Asked before any output is made, so a skipped run leaves no file behind.
    if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftoppm is not installed (scripts/setup installs poppler-utils)";
    std::string path = testing::TempDir() + "quarvin_mapport_bitmap.pdf";
    pf::PrinterSettings settings;
    settings.outputFile = path;
    // The same resolution goes to pdftoppm below, so one printer pixel becomes one pixel of the
    // rendered page and the counts can be compared directly.
    settings.resolution = 72;
    auto dc = pf::DC::CreatePrinter(settings);
    ASSERT_NE(dc, nullptr);
    ASSERT_GT(dc->StartDoc("Map"), 0);
    auto bitmap = std::make_unique<pf::Bitmap>(20, 20, false);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) bitmap->SetPixel(x, y, kRed);
    VBitMap picture(std::move(bitmap));
    {
        // The inner block ends the port's life before the file is read, after the page and the
        // document have been closed.
        MapPort port(dc.get());
        ASSERT_TRUE(port.Open());
        EXPECT_TRUE(port.IsPrinting());
        port.DrawBitmap(&picture, VRectangle(2, 50, 50, 200, 200));
        EXPECT_GT(port.EndPage(), 0);
        EXPECT_GT(port.EndDoc(), 0);
    }
    int red = RedPixelsOfPdf(path, 72);
    std::remove(path.c_str());
    ASSERT_GE(red, 0);
    // 20 by 20 pixels, not the 200 by 200 of the destination.
    EXPECT_GT(red, 300);
    // The bitmap's own size makes 20 * 20 = 400 pixels. The two bounds allow for uneven edges,
    // while the full destination would give 40,000.
    EXPECT_LT(red, 600);
}

TEST(MapPortArcs, EachQuarterStaysInItsQuadrantAndFourDrawsNothing) {
    // Numbered clockwise from the top left; the quarters of 80 by 60 meet at (40, 30).
    const pf::Rect quadrants[] = {
        {0, 0, 40, 30}, {40, 0, 80, 30}, {40, 30, 80, 60}, {0, 30, 40, 60}};
    // Goes one past the table: 4 is no quarter, and the continue below keeps it from being used as
    // an index.
    for (int q = 0; q < 5; ++q) {
        SCOPED_TRACE(q);
        auto dc = pf::DC::CreateImage(80, 60);
        MapPort port(dc.get());
        port.Open();
        VPen pen(0, pf::ps::kSolid, kBlack);
        port.SetPen(&pen);
        EXPECT_EQ(port.DrawQuadrantArc(VRectangle(pf::Rect{0, 0, 80, 60}), q), 1);
        int all = CountColor(*dc, pf::Rect{0, 0, 80, 60}, kBlack);
        if (q == 4) {
            EXPECT_EQ(all, 0);
            continue;
        }
        EXPECT_GT(all, 40);
        EXPECT_EQ(CountColor(*dc, quadrants[q], kBlack), all);
    }
    MapPort closed(static_cast<pf::DC*>(nullptr));
    // Without a context the answer is 0, against the 1 given for a drawn quarter and even for
    // number 4, which draws nothing.
    EXPECT_EQ(closed.DrawQuadrantArc(VRectangle(pf::Rect{0, 0, 8, 8}), 0), 0);
}

TEST(MapPortArcs, AHighlightedQuarterIsAPieInsetByFiveAndTheRectangleIsKept) {
    auto dc = pf::DC::CreateImage(80, 60);
    MapPort port(dc.get());
    port.Open();
    VRectangle rect(pf::Rect{0, 0, 80, 60});
    EXPECT_EQ(port.DrawQuadrantArrow(rect, 1, 1, 1), 1);
    EXPECT_EQ(rect.GetRect(), (pf::Rect{0, 0, 80, 60}));
    pf::ColorRef hi = pf::GetSysColor(pf::sys::kHighlight);
    int all = CountColor(*dc, pf::Rect{0, 0, 80, 60}, hi);
    EXPECT_GT(all, 500);
    // The inset leaves 5 to 75 by 5 to 55, whose upper right quarter is 40 to 75 by 5 to 30; one
    // more row is allowed. A quarter ellipse with radii 35 and 25 has about 687 pixels, so more
    // than 500 means a filled pie and not a bare outline.
    EXPECT_EQ(CountColor(*dc, pf::Rect{40, 5, 75, 31}, hi), all);
}

TEST(MapPortArcs, TheArrowHeadSitsAtTheQuartersStartInThePensColour) {
    auto dc = pf::DC::CreateImage(80, 60);
    MapPort port(dc.get());
    port.Open();
    VPen pen(2, pf::ps::kSolid, kRed);
    port.SetPen(&pen);
    EXPECT_EQ(port.DrawQuadrantArrow(VRectangle(pf::Rect{0, 0, 80, 60}), 0, 1, 0), 1);
    // Quarter 0 starts at the top middle; its head points right from there.
    EXPECT_GT(CountColor(*dc, pf::Rect{33, 0, 41, 6}, kRed), 6);
    // The port must still hold the caller's pen after the head has been drawn, whatever was used
    // for it.
    EXPECT_EQ(port.GetPen(), &pen);
}

TEST(MapPortClosed, DrawingWithoutAContextAnswersNothing) {
    MapPort port(static_cast<pf::DC*>(nullptr));
    VPointArray points;
    EXPECT_EQ(port.DrawPolygon(&points), 0);
    EXPECT_FALSE(port.DrawFocusRect(VRectangle(pf::Rect{0, 0, 4, 4})));
    EXPECT_EQ(port.DrawQuadrantArrow(VRectangle(pf::Rect{0, 0, 4, 4}), 0, 1, 0), 0);
    EXPECT_EQ(port.EndPage(), 0);
    EXPECT_EQ(port.EndDoc(), 0);
    EXPECT_FALSE(port.SetMapping(true));
    EXPECT_FALSE(port.IsPrinting());
    EXPECT_FALSE(port.IsMetafile());
}

TEST(MapPortKinds, TheShapesLearnWhetherTheyDrawIntoAMetafile) {
    auto meta = pf::DC::CreateMetafile();
    MapPort port(meta.get());
    port.Open();
    EXPECT_TRUE(port.IsMetafile());
    EXPECT_FALSE(port.IsPrinting());
    // True for the class itself and for its base, so code that holds a plain VPort can ask whether
    // it is a MapPort.
    EXPECT_TRUE(port.IsKindOf(QUARVIN_CLASS(MapPort)));
    EXPECT_TRUE(port.IsKindOf(QUARVIN_CLASS(VPort)));
}

}  // namespace
