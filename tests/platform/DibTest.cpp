// The bitmap-file and DIB codec: byte layouts, round trips and refusal of
// headers that promise more than the data holds.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/Dib.h"

namespace {

// Bitmap fields are stored low byte first on any machine: 0x1234 goes in as 34 12.
void Put16(std::vector<uint8_t>& v, uint16_t x) {
    v.push_back(x & 0xFF);
    v.push_back(x >> 8);
}
// Takes the bytes from the lowest up by shifting, so 62 goes in as 3E 00 00 00 whatever the byte
// order of the machine.
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    for (int i = 0; i < 4; ++i) v.push_back((x >> (8 * i)) & 0xFF);
}

// A 40-byte info header as the stored record holds it.
std::vector<uint8_t> InfoHeader(int32_t w, int32_t h, uint16_t bits, uint32_t clrUsed = 0,
                                uint32_t size = 40, uint32_t compression = 0) {
    // The vector is 40 bytes long whatever the fields say. The size and colour count are free to
    // lie, and no colour table is added here, so a caller that wants a readable table has to
    // append one.
    std::vector<uint8_t> v;
    Put32(v, size);
    // A negative width keeps its two's complement bits through the cast: -4 is stored as FC FF FF
    // FF, which a reader of signed fields sees as -4 again.
    Put32(v, static_cast<uint32_t>(w));
    Put32(v, static_cast<uint32_t>(h));
    Put16(v, 1);
    Put16(v, bits);
    Put32(v, compression);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, 0);
    Put32(v, clrUsed);
    Put32(v, 0);
    return v;
}

// A 3x2 bitmap of 4 bits with a two-colour table: top row red red blue,
// bottom row blue red red (rows stored bottom first, 4-byte padded).
std::vector<uint8_t> FourBitFile() {
    std::vector<uint8_t> head = InfoHeader(3, 2, 4, 2);
    // Table entries run blue, green, red, unused, so 0 0 255 0 is red and becomes index 0; blue is
    // index 1.
    const uint8_t table[] = {0, 0, 255, 0, /* red */ 255, 0, 0, 0 /* blue */};
    head.insert(head.end(), table, table + 8);
    // Two pixels share a byte, the left one in the high half: 0x10 0x00 is indexes 1, 0, 0 and a
    // spare half. Three pixels take 12 bits, so two bytes, padded to 4.
    const uint8_t rows[] = {0x10, 0x00, 0, 0, /* bottom: blue red red */
                            0x00, 0x10, 0, 0 /* top: red red blue */};
    std::vector<uint8_t> file{'B', 'M'};
    // The file is 14 + 48 + 8 = 70 bytes long, and its rows begin at 14 + 48 = 62, the offset
    // written below.
    Put32(file, static_cast<uint32_t>(14 + head.size() + sizeof rows));
    Put16(file, 0);
    Put16(file, 0);
    Put32(file, static_cast<uint32_t>(14 + head.size()));
    file.insert(file.end(), head.begin(), head.end());
    file.insert(file.end(), rows, rows + sizeof rows);
    return file;
}

TEST(Dib, ReadsABitmapFileAndWritesTheSameBytes) {
    std::vector<uint8_t> file = FourBitFile();
    pf::Dib dib;
    ASSERT_EQ(pf::ReadBitmapFile(file.data(), file.size(), dib), pf::DibError::kNone);
    EXPECT_EQ(dib.Width(), 3);
    EXPECT_EQ(dib.Height(), 2);
    EXPECT_EQ(dib.colors.size(), 2u);
    EXPECT_EQ(dib.Stride(), 4u);
    EXPECT_EQ(dib.FileBytes(), file);
    // The header bytes carry the colour table too: 40 + 2 * 4.
    EXPECT_EQ(dib.HeaderBytes().size(), 48u);

    // Row 0 of the device bitmap is the top one, although the file stores it last; these four
    // pixels would swap if the rows were not turned over.
    pf::Bitmap bmp = pf::DibToBitmap(dib);
    EXPECT_EQ(bmp.GetPixel(0, 0), pf::Rgb(255, 0, 0));
    EXPECT_EQ(bmp.GetPixel(2, 0), pf::Rgb(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(0, 1), pf::Rgb(0, 0, 255));
    EXPECT_EQ(bmp.GetPixel(2, 1), pf::Rgb(255, 0, 0));
}

TEST(Dib, EachDepthRoundTripsThroughADeviceBitmap) {
    // A width of 5 needs padding at three of the depths: a row is 3 bytes padded to 4 at 4 bits, 5
    // to 8 at 8 bits, 15 to 16 at 24 bits. At 32 bits the 20 bytes fit as they are.
    pf::Bitmap source(5, 3, false);
    const pf::ColorRef colours[] = {pf::Rgb(0, 0, 0), pf::Rgb(255, 255, 255), pf::Rgb(255, 0, 0),
                                    pf::Rgb(0, 255, 0), pf::Rgb(0, 0, 255)};
    // Each row starts one colour further on than the row above, so rows turned upside down or
    // pixels moved sideways show as a mismatch.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) source.SetPixel(x, y, colours[(x + y) % 5]);
    for (int bits : {4, 8, 24, 32}) {
        pf::Dib dib = pf::BitmapToDib(source, bits);
        EXPECT_EQ(dib.header.sizeImage, dib.Stride() * 3) << bits;
        // The table is written at its full length however few colours the picture uses: 40 + 16 *
        // 4 = 104 bytes at 4 bits, 40 + 256 * 4 = 1064 at 8 bits, and none above that.
        EXPECT_EQ(dib.HeaderBytes().size(), 40u + (bits <= 8 ? (1u << bits) * 4 : 0)) << bits;
        // Header and rows apart, as two records hold them.
        std::vector<uint8_t> head = dib.HeaderBytes();
        pf::Dib back;
        ASSERT_EQ(pf::ReadDib(head.data(), head.size(), dib.bits.data(), dib.bits.size(), back),
                  pf::DibError::kNone)
            << bits;
        pf::Bitmap again = pf::DibToBitmap(back);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(again.GetPixel(x, y), source.GetPixel(x, y))
                    << bits << " " << x << "," << y;
    }
    // Nine pixels at one bit need a second byte, padded to a stride of 4. The one black pixel lies
    // off centre in the lower row, so a flipped row or reversed bit order would move it.
    pf::Bitmap mono(9, 2, true);
    mono.SetPixel(3, 1, 0);
    pf::Dib dib = pf::BitmapToDib(mono);
    EXPECT_EQ(dib.header.bitCount, 1);
    EXPECT_EQ(dib.Stride(), 4u);
    // Here header, table and rows travel as one block, so the reader has to work out where the
    // rows start from the header alone.
    std::vector<uint8_t> packed = dib.PackedBytes();
    pf::Dib back;
    ASSERT_EQ(pf::ReadPackedDib(packed.data(), packed.size(), back), pf::DibError::kNone);
    pf::Bitmap again = pf::DibToBitmap(back, true);
    EXPECT_TRUE(again.IsMonochrome());
    EXPECT_EQ(again.GetPixel(3, 1), pf::Rgb(0, 0, 0));
    EXPECT_EQ(again.GetPixel(4, 1), pf::Rgb(255, 255, 255));
}

TEST(Dib, RefusesHeadersThatPromiseMoreThanTheData) {
    struct Case {
        const char* what;
        std::vector<uint8_t> header;
        // 64 bytes are enough for the rows of a 4x4 picture at 8 bits (16) or 24 bits (48), so
        // those cases fail on their header. The first case needs 300 * 100 = 30000 bytes and has
        // 100.
        size_t bitsSize;
        pf::DibError expected;
    } cases[] = {
        {"rows longer than the data", InfoHeader(100, 100, 24), 100, pf::DibError::kShortBits},
        {"huge height", InfoHeader(4, 0x7FFFFFFF, 8), 64, pf::DibError::kBadDimensions},
        {"huge width", InfoHeader(0x40000000, 1, 1), 64, pf::DibError::kBadDimensions},
        {"negative width", InfoHeader(-4, 4, 8), 64, pf::DibError::kBadDimensions},
        {"zero height", InfoHeader(4, 0, 8), 64, pf::DibError::kBadDimensions},
        {"colour table beyond the header", InfoHeader(4, 4, 8, 256), 64,
         pf::DibError::kShortColorTable},
        {"more colours than 8 bits allow", InfoHeader(4, 4, 8, 257), 64,
         pf::DibError::kBadColorCount},
        {"header size beyond the data", InfoHeader(4, 4, 24, 0, 4000), 64,
         pf::DibError::kShortHeader},
        {"header size below 40", InfoHeader(4, 4, 24, 0, 12), 64, pf::DibError::kBadHeaderSize},
        {"compressed", InfoHeader(4, 4, 8, 0, 40, 1), 64, pf::DibError::kBadCompression},
        {"odd bit count", InfoHeader(4, 4, 7), 64, pf::DibError::kBadBitCount},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bits(c.bitsSize, 0xAB);
        pf::Dib dib;
        EXPECT_EQ(pf::ReadDib(c.header.data(), c.header.size(), bits.data(), bits.size(), dib),
                  c.expected)
            << c.what;
    }
    // A file whose pixel offset points past its end, and a cut file.
    std::vector<uint8_t> file = FourBitFile();
    pf::Dib dib;
    std::vector<uint8_t> bad = file;
    // The pixel offset sits at byte 10, after the mark, the file size and two 16-bit fields.
    // Setting its low two bytes turns 62 into 65535, far past the 70 bytes there are.
    bad[10] = 0xFF;
    bad[11] = 0xFF;
    EXPECT_EQ(pf::ReadBitmapFile(bad.data(), bad.size(), dib), pf::DibError::kBadOffset);
    // Tries the lengths 0 to 69. Which error comes back depends on where the cut falls, so the
    // test asks only that none of them reads as a whole file.
    for (size_t cut = 0; cut < file.size(); ++cut)
        EXPECT_NE(pf::ReadBitmapFile(file.data(), cut, dib), pf::DibError::kNone) << cut;
    EXPECT_NE(pf::ReadPackedDib(nullptr, 0, dib), pf::DibError::kNone);
}

}  // namespace
