// The pictures and cursors the shapes and tools take from the resources:
// each is there, of the size the shapes rely on, and readable.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/Dib.h"
#include "platform/File.h"
#include "platform/Resources.h"

namespace {

TEST(ShapeImages, TheNodePicturesAre28By28On16ColoursWithATransparentGround) {
    for (int id : {311, 240, 242}) {
        SCOPED_TRACE(id);
        const pf::DataResource* res = pf::FindImage(pf::ImageKind::Bitmap, id);
        ASSERT_NE(res, nullptr);
        pf::Dib dib;
        ASSERT_EQ(pf::ReadBitmapFile(reinterpret_cast<const uint8_t*>(res->bytes.data()),
                                     res->bytes.size(), dib),
                  pf::DibError::kNone);
        EXPECT_EQ(dib.Width(), 28);
        EXPECT_EQ(dib.Height(), 28);
        EXPECT_EQ(dib.header.bitCount, 4);
        pf::Bitmap bmp = pf::DibToBitmap(dib);
        // The corner is ground, the middle is picture.
        EXPECT_EQ(bmp.GetPixel(0, 0), pf::Rgb(192, 192, 192));
        EXPECT_NE(bmp.GetPixel(13, 13), pf::Rgb(192, 192, 192));
    }
}

// A cursor file: a 6-byte header (0, type 2, one image), one 16-byte entry
// (width, height, colours, 0, hot spot x and y, size and offset of the
// image), and the image as a 1-bit DIB twice as high as the cursor (the
// picture, then the transparency mask).
TEST(ShapeImages, EachToolCursorIsA32By32CursorWithItsHotSpotInside) {
    for (int id : {139, 140, 141, 213, 270, 144, 145, 146, 147, 148}) {
        SCOPED_TRACE(id);
        const pf::DataResource* res = pf::FindImage(pf::ImageKind::Cursor, id);
        ASSERT_NE(res, nullptr);
        const auto* b = reinterpret_cast<const uint8_t*>(res->bytes.data());
        ASSERT_GE(res->bytes.size(), 22u);
        EXPECT_EQ(pf::GetU16(b), 0);
        EXPECT_EQ(pf::GetU16(b + 2), 2);
        EXPECT_EQ(pf::GetU16(b + 4), 1);
        EXPECT_EQ(b[6], 32);
        EXPECT_EQ(b[7], 32);
        EXPECT_LT(pf::GetU16(b + 10), 32);
        EXPECT_LT(pf::GetU16(b + 12), 32);
        uint32_t size = pf::GetU32(b + 14), offset = pf::GetU32(b + 18);
        ASSERT_EQ(offset + size, res->bytes.size());
        pf::Dib dib;
        ASSERT_EQ(pf::ReadPackedDib(b + offset, size, dib), pf::DibError::kNone);
        EXPECT_EQ(dib.Width(), 32);
        EXPECT_EQ(dib.Height(), 64);
        EXPECT_EQ(dib.header.bitCount, 1);
    }
}

}  // namespace
