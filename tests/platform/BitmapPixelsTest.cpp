// A bitmap's pixels read and written all at once, against the same pixels
// one at a time: colour and monochrome bitmaps, and the lists that do not
// fit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Bitmap.h"

namespace {

using pf::Rgb;

// Pixels a picture of w by h would hold: greys, colours, the high byte of a
// colour reference set (it is no colour) and the two threshold sides.
std::vector<pf::ColorRef> Sample(int w, int h) {
    std::vector<pf::ColorRef> colors;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            colors.push_back(Rgb(static_cast<uint8_t>(x * 37 + y), static_cast<uint8_t>(y * 53),
                                 static_cast<uint8_t>((x + y) * 11)) |
                             ((x + y) % 3 == 0 ? 0x01000000u : 0u));
    colors[0] = Rgb(128, 128, 128);
    colors[1] = Rgb(127, 127, 127);
    return colors;
}

TEST(BitmapPixels, AllAtOnceIsWhatOneAtATimeIs) {
    constexpr int kW = 13, kH = 7;  // rows not a multiple of anything
    for (bool monochrome : {false, true}) {
        SCOPED_TRACE(monochrome ? "monochrome" : "colour");
        const std::vector<pf::ColorRef> colors = Sample(kW, kH);
        pf::Bitmap whole(kW, kH, monochrome), single(kW, kH, monochrome);
        whole.SetPixels(colors);
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                single.SetPixel(x, y, colors[static_cast<size_t>(y * kW + x)]);
        const std::vector<pf::ColorRef> read = whole.GetPixels();
        ASSERT_EQ(read.size(), colors.size());
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                const size_t at = static_cast<size_t>(y * kW + x);
                EXPECT_EQ(read[at], single.GetPixel(x, y)) << x << "," << y;
                EXPECT_EQ(whole.GetPixel(x, y), single.GetPixel(x, y)) << x << "," << y;
            }
        }
        EXPECT_EQ(single.GetPixels(), read);
    }
}

TEST(BitmapPixels, AListOfAnotherSizeOrAnEmptyBitmapChangesNothing) {
    pf::Bitmap bitmap(4, 3, false);
    bitmap.SetPixel(1, 1, Rgb(10, 20, 30));
    const std::vector<pf::ColorRef> before = bitmap.GetPixels();
    bitmap.SetPixels(std::vector<pf::ColorRef>(11, Rgb(255, 0, 0)));
    bitmap.SetPixels(std::vector<pf::ColorRef>(13, Rgb(255, 0, 0)));
    bitmap.SetPixels({});
    EXPECT_EQ(bitmap.GetPixels(), before);
    pf::Bitmap empty;
    EXPECT_TRUE(empty.GetPixels().empty());
    empty.SetPixels({Rgb(1, 2, 3)});
    EXPECT_TRUE(empty.IsNull());
}

}  // namespace
