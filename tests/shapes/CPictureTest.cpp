// The phase pictures as the loop draws them: loaded by name, drawn with the
// caller's pen and brush in place of their own, bending clockwise with the
// arrow head at the clockwise end; on a metafile mapped point by point. The
// renders at two zooms are written as PNG files into the build folder.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>

#include "foundation/VBrush.h"
#include "foundation/VPen.h"
#include "platform/DC.h"
#include "platform/Window.h"
#include "shapes/CPicture.h"
#include "shapes/MapPort.h"

namespace {

using pf::Rgb;

constexpr pf::ColorRef kWhite = Rgb(255, 255, 255);
constexpr pf::ColorRef kBlack = Rgb(0, 0, 0);
constexpr pf::ColorRef kRed = Rgb(255, 0, 0);
constexpr pf::ColorRef kGrey = Rgb(128, 128, 128);

std::set<pf::ColorRef> Colours(const pf::DC& dc, int w, int h) {
    std::set<pf::ColorRef> s;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) s.insert(dc.GetPixel(x, y));
    return s;
}

int Count(const pf::DC& dc, int w, int h, pf::ColorRef c) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) n += dc.GetPixel(x, y) == c;
    return n;
}

const char* const kNames[] = {"PHASE1", "PHASE2", "PHASE3", "PHASE4"};

TEST(CPictureLoad, APhasePictureLoadsByNameAndAnUnknownNameLeavesNothing) {
    CPicture picture;
    EXPECT_EQ(picture.GetType().GetText(), std::string("PICT"));
    EXPECT_EQ(picture.Load("PHASE1"), 1);
    EXPECT_TRUE(picture.HasMetafile());
    EXPECT_TRUE(picture.HasEnhancedMetafile());
    EXPECT_TRUE(picture.HasHeader());
    EXPECT_EQ(picture.GetHeader().unitsPerInch, 1000);
    EXPECT_EQ(picture.Load("phase3"), 1);  // names ignore letter case

    for (const char* missing : {"PHASE9", "216", ""}) {
        SCOPED_TRACE(missing);
        EXPECT_EQ(picture.Load(missing), 0);
        EXPECT_FALSE(picture.HasMetafile());
        EXPECT_FALSE(picture.HasEnhancedMetafile());
        EXPECT_EQ(picture.GetName().GetText(), std::string(missing));
    }
    CPicture byName("PHASE4");
    EXPECT_TRUE(byName.HasMetafile());
}

TEST(CPictureDraw, ARedSubstituteBrushLeavesOnlyRedBandPixels) {
    CPicture picture("PHASE2");
    auto dc = pf::DC::CreateImage(166, 90);
    VBrush red(kRed);
    picture.SetBrushSettings({&red, kWhite, pf::kOpaque});
    VRectangle rect(pf::Rect{0, 0, 166, 90});
    EXPECT_EQ(picture.Draw(dc.get(), rect, nullptr), 1);
    EXPECT_EQ(Colours(*dc, 166, 90), (std::set<pf::ColorRef>{kWhite, kRed}));
    // A band of 140 of 450 units through a quarter of the ellipse.
    EXPECT_GT(Count(*dc, 166, 90, kRed), 2500);
}

TEST(CPictureDraw, WithoutSubstitutesThePictureDrawsItsOwnGreyBand) {
    CPicture picture("PHASE1");
    auto dc = pf::DC::CreateImage(166, 90);
    EXPECT_EQ(picture.Draw(dc.get(), VRectangle(pf::Rect{0, 0, 166, 90}), nullptr), 1);
    EXPECT_EQ(Colours(*dc, 166, 90), (std::set<pf::ColorRef>{kWhite, kGrey}));
}

TEST(CPictureDraw, APenAloneReplacesOnlyThePens) {
    CPicture picture("PHASE3");
    auto dc = pf::DC::CreateImage(166, 90);
    VPen pen(0, pf::ps::kSolid, kBlack);
    picture.SetPen(&pen);
    EXPECT_EQ(picture.Draw(dc.get(), VRectangle(pf::Rect{0, 0, 166, 90}), nullptr), 1);
    EXPECT_EQ(Colours(*dc, 166, 90), (std::set<pf::ColorRef>{kWhite, kGrey, kBlack}));
    EXPECT_GT(Count(*dc, 166, 90, kBlack), 200);  // the outline
}

TEST(CPictureDraw, ABrushWhoseBackgroundIsKeptIsNoSubstitution) {
    CPicture picture("PHASE4");
    auto dc = pf::DC::CreateImage(166, 90);
    VBrush red(kRed);
    picture.SetBrushSettings({&red, CPicture::kKeepColor, CPicture::kKeepMode});
    EXPECT_EQ(picture.Draw(dc.get(), VRectangle(pf::Rect{0, 0, 166, 90}), nullptr), 1);
    EXPECT_EQ(Count(*dc, 166, 90, kRed), 0);
}

// The middle of the band at an angle (degrees, y upwards) and a radius
// offset (units of the picture) in the rectangle of one phase, y downwards.
struct Geometry {
    double cx, cy;       // the loop's centre in pixels
    double start, stop;  // the band's angles, clockwise
};

Geometry GeometryOf(int phase, int w, int h) {
    switch (phase) {
        case 1:
            return {double(w), double(h), 180, 90};
        case 2:
            return {0, double(h), 90, 0};
        case 3:
            return {0, 0, 0, -90};
        default:
            return {double(w), 0, -90, -180};
    }
}

pf::Point BandPoint(const Geometry& g, int w, int h, double angle, double offset) {
    double a = (830 - 115 + offset) * w / 830.0, b = (450 - 115 + offset) * h / 450.0;
    double t = angle * M_PI / 180;
    return pf::Point{int(std::lround(g.cx + a * std::cos(t))),
                     int(std::lround(g.cy - b * std::sin(t)))};
}

TEST(CPictureDraw, EachBandBendsClockwiseWithItsArrowHeadAtTheClockwiseEnd) {
    const int w = 332, h = 180;
    for (int phase = 1; phase <= 4; ++phase) {
        SCOPED_TRACE(phase);
        CPicture picture(kNames[phase - 1]);
        auto dc = pf::DC::CreateImage(w, h);
        VBrush red(kRed);
        picture.SetBrushSettings({&red, kWhite, pf::kOpaque});
        ASSERT_EQ(picture.Draw(dc.get(), VRectangle(pf::Rect{0, 0, w, h}), nullptr), 1);
        Geometry g = GeometryOf(phase, w, h);
        double dir = g.stop < g.start ? -1 : 1;
        double head = phase % 2 == 1 ? 10 : 21;  // degrees the head takes
        for (double along : {0.1, 0.5, 0.85}) {
            pf::Point p = BandPoint(g, w, h, g.start + (g.stop - g.start) * along, 0);
            EXPECT_EQ(dc->GetPixel(p.x, p.y), kRed) << "band at " << along;
        }
        // Beyond the band's outer edge: the head's wing near the end only.
        pf::Point wing = BandPoint(g, w, h, g.stop - dir * head * 0.95, 80);
        pf::Point none = BandPoint(g, w, h, g.start + dir * head * 0.95, 80);
        EXPECT_EQ(dc->GetPixel(wing.x, wing.y), kRed) << "head";
        EXPECT_EQ(dc->GetPixel(none.x, none.y), kWhite) << "no head at the start";
        // The loop's centre stays empty.
        int cx = g.cx > 0 ? w - 4 : 3, cy = g.cy > 0 ? h - 4 : 3;
        EXPECT_EQ(dc->GetPixel(cx, cy), kWhite) << "centre";
    }
}

TEST(CPictureDraw, OnAMetafileThePolygonIsMappedIntoTheRectanglePointByPoint) {
    CPicture picture("PHASE1");
    auto meta = pf::DC::CreateMetafile();
    pf::Window view;
    VPen pen(0, pf::ps::kSolid, Rgb(0, 0, 255));
    picture.SetPen(&pen);
    const pf::Rect target{10, 20, 176, 110};
    EXPECT_EQ(picture.Draw(meta.get(), VRectangle(target), &view), 1);
    EXPECT_EQ(picture.GetObjectKinds(), (std::vector<int32_t>{1, 2, 2, 1, 2}));
    int polygons = 0;
    bool penSelected = false;
    for (const pf::MetaRecord& r : meta->Records()) {
        if (r.op == pf::MetaOp::kSelectPen && r.args.size() >= 3 && r.args[2] == Rgb(0, 0, 255))
            penSelected = true;
        EXPECT_NE(r.op, pf::MetaOp::kSetWindowExt);  // remembered, not played
        if (r.op != pf::MetaOp::kPolygon) continue;
        ++polygons;
        ASSERT_GE(r.args.size(), 246u);
        int32_t minX = INT32_MAX, minY = INT32_MAX, maxX = INT32_MIN, maxY = INT32_MIN;
        for (size_t i = 0; i + 1 < r.args.size(); i += 2) {
            minX = std::min(minX, r.args[i]);
            maxX = std::max(maxX, r.args[i]);
            minY = std::min(minY, r.args[i + 1]);
            maxY = std::max(maxY, r.args[i + 1]);
        }
        EXPECT_GE(minX, target.left);
        EXPECT_LE(maxX, target.right);
        EXPECT_GE(minY, target.top);
        EXPECT_LE(maxY, target.bottom);
        // The band runs from the bottom left up to the top right.
        EXPECT_GT(maxY - minY, 80);
        EXPECT_GT(maxX - minX, 150);
    }
    EXPECT_EQ(polygons, 1);
    EXPECT_TRUE(penSelected);
}

// The loop draws its phases on a metafile port, which has no view: the
// picture is still recorded (an export once held four empty clipped
// blocks). An empty picture draws nothing anywhere.
TEST(CPictureDraw, AMetafileNeedsNoViewAndAnEmptyPictureDrawsNothing) {
    CPicture picture("PHASE1");
    auto meta = pf::DC::CreateMetafile();
    const pf::Rect target{0, 0, 100, 60};
    EXPECT_EQ(picture.Draw(meta.get(), VRectangle(target), nullptr), 1);
    int polygons = 0;
    for (const pf::MetaRecord& r : meta->Records()) {
        if (r.op != pf::MetaOp::kPolygon) continue;
        ++polygons;
        for (size_t i = 0; i + 1 < r.args.size(); i += 2) {
            EXPECT_GE(r.args[i], target.left);
            EXPECT_LE(r.args[i], target.right);
        }
    }
    EXPECT_EQ(polygons, 1);
    CPicture empty;
    auto dc = pf::DC::CreateImage(10, 10);
    EXPECT_EQ(empty.Draw(dc.get(), VRectangle(pf::Rect{0, 0, 10, 10}), nullptr), 0);
    EXPECT_EQ(empty.Draw(meta.get(), VRectangle(pf::Rect{0, 0, 10, 10}), nullptr), 0);
}

// The loop's phased form: each quadrant's rectangle, a gap of 3 units on each
// side of the axes, the phase's colour for the brush and a black pen.
TEST(CPictureRender, ThePhasePicturesAtTwoZoomsAreWrittenAsPngFiles) {
    std::filesystem::create_directories("pictures");
    const pf::ColorRef colours[] = {Rgb(0, 160, 0), Rgb(255, 200, 0), Rgb(220, 0, 0),
                                    Rgb(0, 90, 220)};
    const int L = 10, T = 10, R = 340, B = 190, midX = (L + R) / 2, midY = (T + B) / 2;
    const pf::Rect quadrants[] = {{L, T, midX - 3, midY - 3},
                                  {midX + 3, T, R, midY - 3},
                                  {midX + 3, midY + 3, R, B},
                                  {L, midY + 3, midX - 3, B}};
    for (int zoom : {10, 20}) {
        auto loop = pf::DC::CreateImage(350 * zoom / 10, 200 * zoom / 10);
        for (int phase = 0; phase <= 4; ++phase) {
            auto single = pf::DC::CreateImage(350 * zoom / 10, 200 * zoom / 10);
            for (int q = 0; q < 4; ++q) {
                if (phase != 0 && q != phase - 1) continue;
                pf::DC* dc = phase == 0 ? loop.get() : single.get();
                MapPort port(dc);
                ASSERT_TRUE(port.Open());
                port.SetMappingMode(pf::mm::kIsotropic);
                port.SetViewportOrigin(0, 0);
                port.SetViewportExtent(zoom, zoom);
                port.SetWindowOrigin(0, 0);
                port.SetWindowExtent(10, 10);
                port.SetMapping(true);
                CPicture picture(kNames[q]);
                VPen pen(0, pf::ps::kSolid, kBlack);
                VBrush brush(colours[q]);
                picture.SetPen(&pen);
                picture.SetBrushSettings({&brush, CPicture::kKeepColor, CPicture::kKeepMode});
                EXPECT_EQ(picture.Draw(dc, VRectangle(quadrants[q]), nullptr), 1);
                port.Close();
            }
            if (phase == 0) continue;
            std::string file =
                "pictures/phase" + std::to_string(phase) + "-zoom" + std::to_string(zoom) + ".png";
            EXPECT_TRUE(single->SavePng(file)) << file;
            EXPECT_GT(Count(*single, 350 * zoom / 10, 200 * zoom / 10, colours[phase - 1]),
                      1000 * zoom / 10);
        }
        std::string file = "pictures/loop-zoom" + std::to_string(zoom) + ".png";
        EXPECT_TRUE(loop->SavePng(file)) << file;
    }
}

}  // namespace
